#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Runs highlight.js as a command for bench/compare.sh and bench/scaling.sh:
// reads INPUT, highlights it as LANGUAGE and writes the HTML code block to
// OUTPUT, as the other peers write theirs.
//   NODE_PATH=build-compare/node/node_modules node bench/highlightjs.js c|cpp|delphi INPUT OUTPUT
"use strict";
const fs = require("fs");

const [language, input, output] = process.argv.slice(2);
if (!["c", "cpp", "delphi"].includes(language) || !input || !output) {
  console.error("usage: highlightjs.js c|cpp|delphi INPUT OUTPUT");
  process.exit(2);
}

// Only the one grammar, so the run does not pay for registering all the others.
const hljs = require("highlight.js/lib/core");
hljs.registerLanguage(language, require(`highlight.js/lib/languages/${language}`));

const code = fs.readFileSync(input, "utf8");
const html = hljs.highlight(code, { language }).value;
fs.writeFileSync(output, `<pre><code class="hljs language-${language}">${html}</code></pre>\n`);

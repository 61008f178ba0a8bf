#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Runs highlight.js as a command for bench/compare.sh, bench/scaling.sh and
// bench/languages.py: reads INPUT, highlights it as LANGUAGE (the name of one
// of highlight.js's grammars: c, cpp, delphi, python, bash, ...) and writes the
// HTML code block to OUTPUT, as the other peers write theirs.
//   NODE_PATH=build-compare/node/node_modules node bench/highlightjs.js LANGUAGE INPUT OUTPUT
"use strict";
const fs = require("fs");

const [language, input, output] = process.argv.slice(2);
if (!/^[a-z0-9-]+$/.test(language || "") || !input || !output) {
  console.error("usage: highlightjs.js LANGUAGE INPUT OUTPUT");
  process.exit(2);
}

// Only the one grammar, so the run does not pay for registering all the others.
const hljs = require("highlight.js/lib/core");
let grammar;
try {
  grammar = require(`highlight.js/lib/languages/${language}`);
} catch (error) {
  console.error(`highlightjs.js: highlight.js has no grammar ${language}`);
  process.exit(2);
}
hljs.registerLanguage(language, grammar);

const code = fs.readFileSync(input, "utf8");
const html = hljs.highlight(code, { language }).value;
fs.writeFileSync(output, `<pre><code class="hljs language-${language}">${html}</code></pre>\n`);

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes realistic C or Delphi source of a given size for the benchmarks.

    generate_sources.py c|delphi SIZE_BYTES OUTPUT [SEED]

The text is made of functions (routines) with keywords, comments of every
form, strings with escapes, numbers, preprocessor lines (directives) and
indentation by tabs and spaces, in CR LF lines as the window loads them.
"""
import random
import sys

C_TYPES = ["int", "unsigned", "long", "char", "double", "size_t", "struct node *", "const char *"]
C_NAMES = ["count", "index", "buffer", "length", "node", "result", "offset", "value", "table",
           "next", "left", "right", "flags", "width", "height", "cursor", "limit", "total"]
DELPHI_TYPES = ["Integer", "Cardinal", "string", "Boolean", "Double", "TObject", "PChar", "Int64"]


def c_expression(rng):
    a, b = rng.sample(C_NAMES, 2)
    forms = [f"{a} + {b}", f"{a} * {rng.randint(2, 99)}", f"{a}[{b}] & 0x{rng.randint(0, 0xffff):x}",
             f"({a} << 2) | {b}", f"sizeof({rng.choice(C_TYPES)})", f"{a} != NULL && {b} > 0",
             f"{a}->{b}", f"'{rng.choice('abcxyz')}'", f"\"{a} %d\\n\""]
    return rng.choice(forms)


def c_statement(rng, depth):
    pad = "\t" * depth if rng.random() < 0.5 else "    " * depth
    a = rng.choice(C_NAMES)
    kind = rng.randrange(10)
    if kind == 0:
        return [f"{pad}/* {rng.choice(['Keep', 'Check', 'Walk', 'Free'])} the {a} before the "
                f"next pass; see {rng.choice(C_NAMES)}. */"]
    if kind == 1:
        return [f"{pad}{rng.choice(C_TYPES)} {a} = {c_expression(rng)};  // {rng.choice(C_NAMES)}"]
    if kind == 2 and depth < 3:
        body = [line for _ in range(rng.randint(1, 3)) for line in c_statement(rng, depth + 1)]
        return [f"{pad}if ({c_expression(rng)}) {{"] + body + [f"{pad}}} else {{"] + \
               c_statement(rng, depth + 1) + [f"{pad}}}"]
    if kind == 3 and depth < 3:
        body = [line for _ in range(rng.randint(1, 3)) for line in c_statement(rng, depth + 1)]
        return [f"{pad}for (int i = 0; i < {a}; ++i) {{"] + body + [f"{pad}}}"]
    if kind == 4:
        return [f"{pad}printf(\"{a} = %d, \\\"{rng.choice(C_NAMES)}\\\" <%s>\\n\", {a}, "
                f"{rng.choice(C_NAMES)});"]
    if kind == 5:
        return [f"{pad}return {c_expression(rng)};"]
    if kind == 6 and depth < 3:
        return [f"{pad}switch ({a}) {{", f"{pad}case {rng.randint(0, 9)}:",
                f"{pad}    {a} = {c_expression(rng)};", f"{pad}    break;",
                f"{pad}default:", f"{pad}    break;", f"{pad}}}"]
    if kind == 7:
        return [f"{pad}while ({c_expression(rng)}) {a}--;"]
    return [f"{pad}{a} = {c_expression(rng)};"]


def c_unit(rng):
    name = "_".join(rng.sample(C_NAMES, 2))
    lines = []
    if rng.random() < 0.3:
        lines.append(f"#include <{rng.choice(['stdio', 'stdlib', 'string', 'stdint'])}.h>")
    if rng.random() < 0.2:
        lines.append(f"#define {name.upper()}_MAX {rng.randint(16, 4096)}")
    lines += ["/*", f" * {name}: walks the {rng.choice(C_NAMES)} and returns the "
              f"{rng.choice(C_NAMES)}.", " */",
              f"static {rng.choice(C_TYPES)} {name}({rng.choice(C_TYPES)} {rng.choice(C_NAMES)}, "
              f"{rng.choice(C_TYPES)} {rng.choice(C_NAMES)})", "{"]
    for _ in range(rng.randint(3, 9)):
        lines += c_statement(rng, 1)
    lines += ["}", ""]
    return lines


def delphi_expression(rng):
    a, b = rng.sample(C_NAMES, 2)
    forms = [f"{a} + {b}", f"{a} * {rng.randint(2, 99)}", f"{a} and ${rng.randint(0, 0xffff):X}",
             f"({a} shl 2) or {b}", f"SizeOf({rng.choice(DELPHI_TYPES)})",
             f"Assigned({a}) and ({b} > 0)", f"{a}.{b}", f"'{a} is ''{b}'''", f"#{rng.randint(9, 13)}"]
    return rng.choice(forms)


def delphi_statement(rng, depth):
    pad = "  " * depth
    a = rng.choice(C_NAMES)
    kind = rng.randrange(9)
    if kind == 0:
        return [f"{pad}{{ {rng.choice(['Keep', 'Check', 'Walk', 'Free'])} the {a} first }}"]
    if kind == 1:
        return [f"{pad}{a} := {delphi_expression(rng)}; // {rng.choice(C_NAMES)}"]
    if kind == 2 and depth < 4:
        return [f"{pad}if {delphi_expression(rng)} then", f"{pad}begin"] + \
               delphi_statement(rng, depth + 1) + [f"{pad}end", f"{pad}else"] + \
               delphi_statement(rng, depth + 1)
    if kind == 3 and depth < 4:
        return [f"{pad}for I := 0 to {a} - 1 do", f"{pad}begin"] + \
               delphi_statement(rng, depth + 1) + delphi_statement(rng, depth + 1) + [f"{pad}end;"]
    if kind == 4:
        return [f"{pad}WriteLn('{a} = ', {a}, ' <{rng.choice(C_NAMES)}> & done');"]
    if kind == 5:
        return [f"{pad}(* {a}: {rng.choice(C_NAMES)} *) Result := {delphi_expression(rng)};"]
    if kind == 6 and depth < 4:
        return [f"{pad}case {a} of", f"{pad}  {rng.randint(0, 9)}: {a} := {delphi_expression(rng)};",
                f"{pad}else", f"{pad}  {a} := 0;", f"{pad}end;"]
    if kind == 7 and depth < 4:
        return [f"{pad}try"] + delphi_statement(rng, depth + 1) + \
               [f"{pad}finally", f"{pad}  {a}.Free;", f"{pad}end;"]
    return [f"{pad}Inc({a}, {delphi_expression(rng)});"]


def delphi_unit(rng):
    name = "".join(word.capitalize() for word in rng.sample(C_NAMES, 2))
    lines = []
    if rng.random() < 0.3:
        lines += [f"type", f"  T{name} = class(TObject)", f"  private",
                  f"    F{name}: {rng.choice(DELPHI_TYPES)};", f"  public",
                  f"    property {name}: {rng.choice(DELPHI_TYPES)} read F{name} write F{name};",
                  f"  end;", ""]
    lines += [f"{{ {name}: walks the {rng.choice(C_NAMES)} and returns the "
              f"{rng.choice(C_NAMES)}. }}",
              f"function {name}(const {rng.choice(C_NAMES).capitalize()}: "
              f"{rng.choice(DELPHI_TYPES)}): {rng.choice(DELPHI_TYPES)}; overload;",
              "var", f"  I, {rng.choice(C_NAMES).capitalize()}: Integer;", "begin"]
    for _ in range(rng.randint(3, 8)):
        lines += delphi_statement(rng, 1)
    lines += ["end;", ""]
    return lines


def generate_lines(language, size, seed):
    """The lines of the source one by one, without their breaks."""
    rng = random.Random(seed)
    unit = c_unit if language == "c" else delphi_unit
    if language != "c":
        yield from ["unit Generated;", "", "interface", "", "implementation", ""]
    length = 0
    while length < size:
        for line in unit(rng):
            yield line
            length += len(line) + 2
    if language != "c":
        yield "end."


def generate(language, size, seed):
    return "\r\n".join(generate_lines(language, size, seed)) + "\r\n"


def main():
    if len(sys.argv) not in (4, 5) or sys.argv[1] not in ("c", "delphi"):
        sys.exit(__doc__)
    seed = int(sys.argv[4]) if len(sys.argv) == 5 else 1
    with open(sys.argv[3], "w", newline="", encoding="ascii") as output:
        # Line by line, so a source of a gigabyte needs no gigabyte of memory.
        output.writelines(line + "\r\n" for line in generate_lines(sys.argv[1], int(sys.argv[2]), seed))


if __name__ == "__main__":
    main()

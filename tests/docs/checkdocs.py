#!/usr/bin/env python3
"""Checks that the documentation matches the tree.

modules: the module table and diagram of docs/architecture.md against the
    links CMake records (a file of "module: dependency ..." lines written when
    configuring); --write puts CMake's version into the page.
pages: every relative link of the Markdown pages points at a file that
    exists and, with #anchor, at a heading of that file.
"""
import argparse
import re
import sys
from pathlib import Path

BEGIN = "<!-- module links: written by tests/docs/checkdocs.py from what CMake links -->"
END = "<!-- end of module links -->"
NONE = "(nothing of ours)"


def read_cmake_links(path):
    links = {}
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        if not line.strip():
            continue
        module, _, deps = line.partition(":")
        links[module.strip()] = set(deps.split())
    return links


def layer_of(module, links, seen=()):
    # The longest path down to a module that links nothing of ours.
    if module in seen:
        raise SystemExit(f"module links form a cycle through {module}")
    deps = links[module]
    return 0 if not deps else 1 + max(layer_of(d, links, seen + (module,)) for d in deps)


def top_down(links):
    return sorted(links, key=lambda m: (-layer_of(m, links), m))


def render_block(links):
    order = top_down(links)
    lines = [BEGIN, "", "| module | links directly |", "|---|---|"]
    for module in order:
        deps = sorted(links[module])
        cell = ", ".join(f"`{d}`" for d in deps) if deps else NONE
        lines.append(f"| `{module}` | {cell} |")
    lines += ["", "```mermaid", "flowchart TD"]
    for module in order:
        lines += [f"    {module} --> {d}" for d in sorted(links[module])]
    lines += ["```", "", END]
    return "\n".join(lines)


def split_page(text):
    begin, end = text.find(BEGIN), text.find(END)
    if begin < 0 or end < begin:
        return None
    return text[:begin], text[begin:end + len(END)], text[end + len(END):]


def parse_block(block):
    table, edges = {}, set()
    for line in block.splitlines():
        row = re.match(r"^\|\s*`([\w-]+)`\s*\|(.*)\|\s*$", line)
        if row:
            table[row.group(1)] = set(re.findall(r"`([\w-]+)`", row.group(2)))
        edge = re.match(r"^\s*([\w-]+)\s*-->\s*([\w-]+)\s*$", line)
        if edge:
            edges.add((edge.group(1), edge.group(2)))
    return table, edges


def differences(links, table, edges):
    found = []
    for module in sorted(set(links) | set(table)):
        if module not in table:
            found.append(f"table: module {module} is missing (CMake links it to "
                         f"{', '.join(sorted(links[module])) or 'nothing of ours'})")
        elif module not in links:
            found.append(f"table: module {module} is not a module library of src/")
        else:
            for dep in sorted(links[module] - table[module]):
                found.append(f"table: {module} links {dep}, the table does not say so")
            for dep in sorted(table[module] - links[module]):
                found.append(f"table: {module} does not link {dep}, the table says it does")
    wanted = {(m, d) for m, deps in links.items() for d in deps}
    for m, d in sorted(wanted - edges):
        found.append(f"diagram: the edge {m} --> {d} is missing")
    for m, d in sorted(edges - wanted):
        found.append(f"diagram: the edge {m} --> {d} is not a link of CMake's")
    return found


def check_modules(args):
    links = read_cmake_links(args.links)
    doc = Path(args.doc)
    parts = split_page(doc.read_text(encoding="utf-8"))
    if parts is None:
        print(f"{doc}: no block between '{BEGIN}' and '{END}'")
        return 1
    if args.write:
        doc.write_text(parts[0] + render_block(links) + parts[2], encoding="utf-8")
        return 0
    found = differences(links, *parse_block(parts[1]))
    for line in found:
        print(f"{doc}: {line}")
    if found:
        print(f"{doc} differs from what CMake links; rewrite its block with: "
              f"{sys.argv[0]} modules --links {args.links} --doc {doc} --write")
        return 1
    print(f"{doc}: {len(links)} modules, as CMake links them")
    return 0


def anchor_of(heading):
    # GitHub's rule: lower case, punctuation dropped, blanks become dashes.
    text = re.sub(r"[`*_]", "", heading.strip().lower())
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def anchors_in(page):
    anchors, fenced = set(), False
    for line in page.read_text(encoding="utf-8").splitlines():
        if line.startswith("```"):
            fenced = not fenced
        heading = None if fenced else re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if heading:
            anchors.add(anchor_of(heading.group(1)))
    return anchors


def links_in(page):
    fenced = False
    for number, line in enumerate(page.read_text(encoding="utf-8").splitlines(), 1):
        if line.startswith("```"):
            fenced = not fenced
            continue
        if fenced:
            continue
        for target in re.findall(r"\]\(([^)\s]+)\)", re.sub(r"`[^`]*`", "", line)):
            yield number, target


def check_pages(args):
    root = Path(args.root)
    broken, count = [], 0
    for name in args.pages:
        page = root / name
        for number, target in links_in(page):
            if re.match(r"^[a-z]+:", target):
                continue
            count += 1
            path, _, anchor = target.partition("#")
            goal = (page.parent / path).resolve() if path else page
            if not goal.exists():
                broken.append(f"{name}:{number}: {target}: no such file")
            elif anchor and goal.suffix == ".md" and anchor not in anchors_in(goal):
                broken.append(f"{name}:{number}: {target}: no heading #{anchor} there")
    for line in broken:
        print(line)
    print(f"{len(args.pages)} pages, {count} relative links, {len(broken)} broken")
    return 1 if broken else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    modules = commands.add_parser("modules")
    modules.add_argument("--links", required=True, help="the links file CMake writes")
    modules.add_argument("--doc", required=True, help="docs/architecture.md")
    modules.add_argument("--write", action="store_true", help="rewrite the page's block")
    pages = commands.add_parser("pages")
    pages.add_argument("--root", required=True, help="the source tree")
    pages.add_argument("pages", nargs="+", help="Markdown pages, relative to the root")
    args = parser.parse_args()
    return check_modules(args) if args.command == "modules" else check_pages(args)


if __name__ == "__main__":
    sys.exit(main())

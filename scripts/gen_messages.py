#!/usr/bin/env python3
"""Generates the message accessors `S` from the message catalogue res/intl/messages.json.

The catalogue is one JSON object with one member per message key, in ascending order of key,
one key per line:

    "common_confirm": {"en": "Confirm", "zh": "确定"},

"en" (the English text) is required; "zh" (the Chinese text) may be left out, and the Chinese
display then shows the English text. An empty "zh" is an empty text, not a missing one. Texts
are used exactly as written: blanks at either end, empty texts and line breaks are kept.

Outputs (written only when their content changes, so an edited text recompiles one file):
  <out>/intl/s.h             class S with one accessor per key (declarations only), from the
                             template src/base/intl/s.h.in
  <out>/intl/s_messages.cpp  the table of keys and texts and the accessor bodies

The build fails with a message naming the key when the catalogue is malformed: a key that is
not lower-case ASCII letters, digits and "_", keys out of order or repeated, a key without an
English text, a text that is not a string, or an unknown field.
"""

import argparse
import json
import re
import sys

KEY_PATTERN = re.compile(r"[a-z][a-z0-9_]*")
FIELDS = {"en", "zh"}
ACCESSOR_MARKER = "@ACCESSORS@"

# Names an accessor cannot take: C++ keywords, names that Qt or the C library define as macros,
# and the members that S has besides its accessors.
RESERVED = set(
    """alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t
    char16_t char32_t class compl concept const consteval constexpr constinit const_cast continue
    co_await co_return co_yield decltype default delete do double dynamic_cast else enum explicit
    export extern false float for friend goto if import inline int long module mutable namespace
    new noexcept not not_eq nullptr operator or or_eq private protected public register
    reinterpret_cast requires return short signed sizeof static static_assert static_cast struct
    switch template this thread_local throw true try typedef typeid typename union unsigned using
    virtual void volatile wchar_t while xor xor_eq
    signals slots emit foreach forever unix linux errno assert stdin stdout stderr
    current load locale text english contains key_count""".split()
)


class CatalogueError(Exception):
    pass


class JsonObject(list):
    """A JSON object read as its list of (name, value) pairs, in file order."""


def accessor_name(key):
    """The accessor of a key is named exactly as the key, except that a run of "_" inside the
    key becomes one "_" (C++ reserves every name that holds "__"): the key "asset__stat_title"
    has the accessor asset_stat_title()."""
    return re.sub(r"_{2,}", "_", key)


def read_catalogue(path):
    def pairs_hook(pairs):
        seen = set()
        for name, _ in pairs:
            if name in seen:
                raise CatalogueError(f'"{name}" appears twice')
            seen.add(name)
        return JsonObject(pairs)

    try:
        with open(path, encoding="utf-8") as f:
            top = json.load(f, object_pairs_hook=pairs_hook)
    except json.JSONDecodeError as e:
        raise CatalogueError(f"not valid JSON: {e}") from None
    if not isinstance(top, JsonObject):
        raise CatalogueError("the catalogue must be one JSON object")

    rows = []
    previous = None
    for key, entry in top:
        if not KEY_PATTERN.fullmatch(key):
            raise CatalogueError(f'key "{key}": only lower-case ASCII letters, digits and "_"')
        if previous is not None and key.encode() <= previous.encode():
            raise CatalogueError(f'key "{key}" is out of order: keys are sorted ascending')
        previous = key
        if not isinstance(entry, JsonObject):
            raise CatalogueError(f'key "{key}": the entry must be an object with "en" and "zh"')
        fields = dict(entry)
        unknown = set(fields) - FIELDS
        if unknown:
            raise CatalogueError(f'key "{key}": unknown field(s) {sorted(unknown)}')
        if "en" not in fields:
            raise CatalogueError(f'key "{key}" has no English text ("en")')
        for lang, text in fields.items():
            if not isinstance(text, str):
                raise CatalogueError(f'key "{key}": the "{lang}" text must be a string')
            if "\0" in text:
                raise CatalogueError(f'key "{key}": the "{lang}" text holds a NUL character')
            try:
                text.encode("utf-8")
            except UnicodeEncodeError:
                raise CatalogueError(f'key "{key}": the "{lang}" text is not valid Unicode') from None
        rows.append((key, fields["en"], fields.get("zh")))

    if not rows:
        raise CatalogueError("the catalogue holds no key")

    accessors = {}
    for key, _, _ in rows:
        name = accessor_name(key)
        if name in RESERVED:
            raise CatalogueError(f'key "{key}": its accessor name "{name}" is reserved in C++ or in S')
        if name in accessors:
            raise CatalogueError(f'keys "{accessors[name]}" and "{key}" would share the accessor "{name}"')
        accessors[name] = key
    return rows


def c_literal(text, width=96):
    """A C++ string literal (split into adjacent pieces) holding the UTF-8 bytes of `text`."""
    pieces = []
    current = ""
    for byte in text.encode("utf-8"):
        if byte == 0x22:
            part = '\\"'
        elif byte == 0x5C:
            part = "\\\\"
        elif byte == 0x3F:
            part = "\\?"
        elif byte == 0x0A:
            part = "\\n"
        elif 0x20 <= byte < 0x7F:
            part = chr(byte)
        else:
            part = "\\%03o" % byte
        if len(current) + len(part) > width:
            pieces.append(current)
            current = ""
        current += part
    pieces.append(current)
    return " ".join(f'"{p}"' for p in pieces)


def generate_header(rows, template):
    if template.count(ACCESSOR_MARKER) != 1:
        raise CatalogueError(f"the header template must hold {ACCESSOR_MARKER} exactly once")
    lines = []
    for key, _, _ in rows:
        name = accessor_name(key)
        note = f' // key "{key}"' if name != key else ""
        lines.append(f"    QString {name}() const;{note}")
    start = template.index(ACCESSOR_MARKER)
    line_start = template.rfind("\n", 0, start) + 1
    line_end = template.index("\n", start) + 1
    return template[:line_start] + "\n".join(lines) + "\n" + template[line_end:]


def generate_source(rows):
    out = [
        "// Generated from res/intl/messages.json by scripts/gen_messages.py. Do not edit.",
        "",
        '#include "base/intl/message_catalog.h"',
        '#include "base/intl/s.h"',
        "",
        "using namespace std::string_view_literals;",
        "",
        "const MessageRow kMessageRows[] = {",
    ]
    for key, en, zh in rows:
        zh_text = c_literal(zh) + "sv" if zh is not None else "{}"
        has_zh = "true" if zh is not None else "false"
        out.append(f'    {{"{key}"sv, {c_literal(en)}sv, {zh_text}, {has_zh}}},')
    out += [
        "};",
        "",
        f"const int kMessageRowCount = {len(rows)};",
        "static_assert(sizeof(kMessageRows) / sizeof(kMessageRows[0]) == "
        f"{len(rows)});",
        "",
    ]
    for index, (key, _, _) in enumerate(rows):
        out.append(f"QString S::{accessor_name(key)}() const {{ return MessageCatalog::text({index}); }}")
    out.append("")
    return "\n".join(out)


def write_if_changed(path, content):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == content:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--catalogue", required=True)
    parser.add_argument("--header-template", required=True)
    parser.add_argument("--out-header", required=True)
    parser.add_argument("--out-source", required=True)
    args = parser.parse_args()
    try:
        rows = read_catalogue(args.catalogue)
        with open(args.header_template, encoding="utf-8") as f:
            template = f.read()
        header = generate_header(rows, template)
        source = generate_source(rows)
    except CatalogueError as e:
        print(f"{args.catalogue}: {e}", file=sys.stderr)
        return 1
    write_if_changed(args.out_header, header)
    write_if_changed(args.out_source, source)
    return 0


if __name__ == "__main__":
    sys.exit(main())

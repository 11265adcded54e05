#!/usr/bin/env python3
"""Puts the messages of C++ classes declared in nested namespaces
("namespace tesyra::gui {", which lupdate does not read) back into the context
they are translated in at run time, the class's full name, keeping the
translations already made; then drops the messages that are no longer in the
sources (lupdate runs with obsolete messages kept, so that they can be found
here).

Usage: merge_contexts.py <file.ts> <source folder>..."""
import os
import re
import sys
import xml.etree.ElementTree as ET

NAMESPACE = re.compile(r'^\s*namespace\s+([A-Za-z_][\w:]*)\s*\{')
CLOSE = re.compile(r'^\s*\}\s*//\s*namespace')
CLASS = re.compile(r'^\s*(?:class|struct)\s+(?:[A-Z_]+_EXPORT\s+)?([A-Za-z_]\w*)\b[^;]*$')


def qualified_classes(folders):
    """Every class name declared in a header, with its namespace; names that
    are also QML documents are left out (a QML context has no namespace)."""
    found = {}
    documents = set()
    for folder in folders:
        for base, _, files in os.walk(folder):
            for name in files:
                if name.endswith('.qml'):
                    documents.add(name[:-4])
                if not name.endswith('.h'):
                    continue
                stack = []
                with open(os.path.join(base, name), encoding='utf-8', errors='replace') as header:
                    for line in header:
                        opened = NAMESPACE.match(line)
                        if opened:
                            stack.append(opened.group(1))
                            continue
                        if CLOSE.match(line) and stack:
                            stack.pop()
                            continue
                        declared = CLASS.match(line)
                        if declared and stack:
                            found.setdefault(declared.group(1), '::'.join(stack) + '::' + declared.group(1))
    return {name: full for name, full in found.items() if name not in documents}


def translation(message):
    return message.find('translation')


def is_obsolete(message):
    return translation(message).get('type') in ('obsolete', 'vanished')


def is_done(message):
    t = translation(message)
    return t.get('type') is None and (t.text or '') != ''


def merge(path, folders):
    tree = ET.parse(path)
    root = tree.getroot()
    classes = qualified_classes(folders)
    contexts = {c.find('name').text: c for c in root.findall('context')}
    for name, context in list(contexts.items()):
        full = classes.get(name)
        if '::' in name or full is None:
            continue
        target = contexts.get(full)
        if target is None:
            context.find('name').text = full
            contexts[full] = context
            del contexts[name]
            continue
        known = {m.find('source').text: m for m in target.findall('message')}
        for message in context.findall('message'):
            old = known.get(message.find('source').text)
            if old is not None:
                if not is_done(message) and translation(old).text:
                    translation(message).text = translation(old).text
                    translation(message).attrib.pop('type', None)
                target.remove(old)
            target.append(message)
        root.remove(context)
        del contexts[name]
    for context in root.findall('context'):
        for message in context.findall('message'):
            if is_obsolete(message):
                context.remove(message)
        if not context.findall('message'):
            root.remove(context)
    tree.write(path, encoding='utf-8', xml_declaration=True)


if __name__ == '__main__':
    merge(sys.argv[1], sys.argv[2:])

#!/usr/bin/env python3
"""Moves the messages that lupdate files under "Translator" (it does not read
nested namespace declarations) into the context the libraries translate in at
run time, "tesyra::Translator", keeping translations already made."""
import sys
import xml.etree.ElementTree as ET

path = sys.argv[1]
tree = ET.parse(path)
root = tree.getroot()
contexts = {c.find('name').text: c for c in root.findall('context')}
stray = contexts.get('Translator')
if stray is not None:
    target = contexts.get('tesyra::Translator')
    if target is None:
        stray.find('name').text = 'tesyra::Translator'
    else:
        known = {m.find('source').text: m for m in target.findall('message')}
        for message in stray.findall('message'):
            source = message.find('source').text
            old = known.get(source)
            if old is None:
                target.append(message)
            elif old.find('translation').get('type') == 'unfinished' and message.find('translation').get('type') != 'unfinished':
                target.remove(old)
                target.append(message)
        root.remove(stray)
tree.write(path, encoding='utf-8', xml_declaration=True)

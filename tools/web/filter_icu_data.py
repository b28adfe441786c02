#!/usr/bin/env python3
"""Filters ICU's data for the web page: tools/web/filter_icu_data.py FULL.dat OUT.dat

The game asks ICU for line breaks by language and for bidirectional levels. The bidirectional and
character properties are compiled into ICU's common library; line breaking needs only the break
rules of lines (brkitr/line*.brk), the locales' break settings (brkitr/*.res) and the Thai
dictionary (Thai is written without spaces; Japanese and Chinese lines break between characters by
rule, without a dictionary). Everything else (collation, conversion, formatting, the other
dictionaries, 31 MB in all) is dropped with ICU's icupkg (Debian's icu-devtools). The kept items
still name the dropped ones (word and sentence rules), which nothing the game calls opens.
"""

import re
import subprocess
import sys
import tempfile

KEEP = re.compile(r'^brkitr/(line[a-z_]*\.brk|[A-Za-z_]+\.res|thaidict\.dict)$')


def main():
    full, out = sys.argv[1], sys.argv[2]
    items = subprocess.run(['icupkg', '-l', full], check=True, capture_output=True, text=True).stdout.split()
    drop = [item for item in items if not KEEP.match(item)]
    with tempfile.NamedTemporaryFile('w', suffix='.txt') as listing:
        listing.write('\n'.join(drop) + '\n')
        listing.flush()
        subprocess.run(['icupkg', '--ignore-deps', '-r', listing.name, full, out], check=True, capture_output=True)
    print(f'filter_icu_data: kept {len(items) - len(drop)} of {len(items)} items')


if __name__ == '__main__':
    main()

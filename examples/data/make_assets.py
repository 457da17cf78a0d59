#!/usr/bin/env python3
# Makes assets.zip, the resource pack the data sample reads: a level description in GBK-encoded XML and a
# short text file. Run from this folder: python3 make_assets.py
import zipfile

LEVEL = """<?xml version="1.0" encoding="gb2312" ?>
<Level name="山谷 Valley" width="40" height="12">
    <Enemy type="slime" x="5" y="10" hp="3" />
    <Enemy type="bat" x="18" y="4" hp="1" />
    <Enemy type="knight" x="33" y="10" hp="12" />
    <Exit x="39" y="10" />
</Level>
"""

with zipfile.ZipFile("assets.zip", "w", zipfile.ZIP_DEFLATED) as pack:
    for name, data in [("levels/level1.xml", LEVEL.replace("\n", "\r\n").encode("gbk")),
                       ("readme.txt", b"Packed with the data sample.\n")]:
        info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        pack.writestr(info, data)

#!/usr/bin/env python3
"""Makes the gui_menu sample's files: menu.xml (the main menu as the GUI editor saves it: GBK, CR LF),
menu_skin.png (button faces, a frame block and the frames of a spinning coin) and menu_pack.zip (both in
a resource pack; the demo reads a copy, ../demo/menu_pack.zip). Run from this folder: python3 make_menu.py"""
import struct
import zipfile
import zlib


def png_bytes(width, height, pixel):
    """An RGBA PNG whose pixel (x, y) is pixel(x, y) = 0xAARRGGBB."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            c = pixel(x, y)
            rows += bytes(((c >> 16) & 255, (c >> 8) & 255, c & 255, (c >> 24) & 255))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    return data + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def face(x, y, w, h, top, bottom, edge):
    border = x == 0 or y == 0 or x == w - 1 or y == h - 1
    return edge if border else (top if y < h // 2 else bottom)


def skin(x, y):
    # Button faces 160 x 28: normal (0, 0), pressed (160, 0), mouse over (0, 28), disabled (160, 28).
    if y < 56 and x < 320:
        fx, fy = x % 160, y % 28
        which = (y // 28) * 2 + x // 160
        colours = [(0xFF4A6A8A, 0xFF3A5A7A, 0xFF203040), (0xFF2A4A6A, 0xFF1A3A5A, 0xFFFFFFFF),
                   (0xFF5A8AB0, 0xFF4A7AA0, 0xFFFFE080), (0xFF505050, 0xFF484848, 0xFF303030)][which]
        return face(fx, fy, 160, 28, *colours)
    # Frame block 48 x 48 at (0, 64), corners 8: bevelled edges round a dark middle.
    if 64 <= y < 112 and x < 48:
        fx, fy = x, y - 64
        d = min(fx, fy, 47 - fx, 47 - fy)
        return 0xFF101820 if d < 2 else (0xFF506070 - d * 0x020202 if d < 8 else 0xFF2C3C4C)
    # Coin: four frames 16 x 16 at (0, 128), a disc narrowing as it turns.
    if 128 <= y < 144 and x < 64:
        frame, fx, fy = x // 16, x % 16 - 7.5, y - 128 - 7.5
        half_width = [7.5, 5.0, 2.0, 5.0][frame]
        inside = (fx / half_width) ** 2 + (fy / 7.5) ** 2 <= 1.0
        return (0xFFFFD040 if abs(fx) < half_width - 1.5 else 0xFFB08010) if inside else 0
    return 0


MENU = """\
<?xml version="1.0" encoding="gb2312"?>
<GuiEditor>
    <MainMenu GuiType="1" ID="0" PosX="0" PosY="0" Width="640" Height="480" IsVisible="1" IsStatic="0" NavMode="12">
        <CustomInfo Value="title"/>
        <CustomInfo Value="主菜单"/>
        <ChildCtrl>
            <Backdrop GuiType="3" ID="0" PosX="150" PosY="40" Width="340" Height="400" IsVisible="1" IsStatic="1"
                TexName="menu_skin.png" TexX="0" TexY="64" TexW="48" TexH="48" CornerWidth="8"/>
            <Title GuiType="4" ID="0" PosX="150" PosY="60" Width="340" Height="24" IsVisible="1" IsStatic="1"
                Text="星之旅 Star Journey" Mode="2" TextColor="4294959232" BorderColor="4278190080"
                FontName="宋体" FontSize="20" IsBold="1"/>
            <NewGame GuiType="5" ID="1" PosX="240" PosY="100" Width="160" Height="28" IsVisible="1"
                Mode="0" State="0" TexName="menu_skin.png" TexX="0" TexY="0" Text="新游戏 New game"
                TextColor="4294967295" PressColor="4294959232" MOColor="4294959232" DColor="4286611584"
                BColor="4278190080" FontName="宋体" FontSize="16" IsBold="0">
                <CustomInfo Value="action"/>
                <CustomInfo Value="new"/>
            </NewGame>
            <Continue GuiType="5" ID="2" PosX="240" PosY="136" Width="160" Height="28" IsVisible="1"
                Mode="0" State="0" TexName="menu_skin.png" TexX="0" TexY="0" Text="继续 Continue"
                TextColor="4294967295" PressColor="4294959232" MOColor="4294959232" DColor="4286611584"
                BColor="4278190080" FontName="宋体" FontSize="16" IsBold="0">
                <CustomInfo Value="action"/>
                <CustomInfo Value="load"/>
            </Continue>
            <Quit GuiType="5" ID="3" PosX="240" PosY="172" Width="160" Height="28" IsVisible="1"
                Mode="0" State="0" TexName="menu_skin.png" TexX="0" TexY="0" Text="退出 Quit"
                TextColor="4294967295" PressColor="4294959232" MOColor="4294959232" DColor="4286611584"
                BColor="4278190080" FontName="宋体" FontSize="16" IsBold="0">
                <CustomInfo Value="action"/>
                <CustomInfo Value="quit"/>
            </Quit>
            <Saves GuiType="7" ID="4" PosX="180" PosY="216" Width="280" Height="96" IsVisible="1"
                ItemColor="4291611852" HColor="4294959232" BGColor="4281352368" BColor="4278190080"
                FontName="宋体" FontSize="16" IsBold="0"/>
            <Story GuiType="9" ID="5" PosX="180" PosY="326" Width="280" Height="100" IsVisible="1" IsStatic="1"
                Text="#p1欢迎, #cFFFFE080旅行者#cFFFFFFFF! #a1#n收集 #uall#u coins #a1 and #bFF0000FF#cFFFF8080find the way home#cFFFFFFFF#b00000000."
                TextWidth="280" FontName="宋体" FontSize="16" IsBold="0"/>
        </ChildCtrl>
    </MainMenu>
</GuiEditor>
"""

menu = MENU.replace("\n", "\r\n").encode("gbk")
picture = png_bytes(320, 144, skin)
for name, data in (("menu.xml", menu), ("menu_skin.png", picture)):
    with open(name, "wb") as f:
        f.write(data)
for pack_name in ("menu_pack.zip", "../demo/menu_pack.zip"):
    with zipfile.ZipFile(pack_name, "w", zipfile.ZIP_DEFLATED) as pack:
        for name, data in (("menu.xml", menu), ("menu_skin.png", picture)):
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            pack.writestr(info, data)

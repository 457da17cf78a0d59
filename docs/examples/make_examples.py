#!/usr/bin/env python3
"""Makes the example files of the format pages (docs/formats/): a picture, a sound, a tune, a pixel
shader, a resource definition file and a GUI editor file (both GBK), and data.zip, the same files
in a pack encrypted with Info-ZIP's `zip -P`. The test suite loads every one of them
(tests/resource/doc_examples_test.cpp, tests/gui/doc_examples_test.cpp). Run from any folder; needs
python3 and zip."""
import math
import os
import struct
import subprocess
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "fixtures"))
from png_writer import png_bytes  # noqa: E402

PACK_PASSWORD = "orbanix"


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def skin_pixel(x, y):
    """skin.png, 64x32: a coin at (0,0), a spark at (16,0), a frame block at (32,0), four animation
    frames along y = 16 (a dot going round), magenta (the colour key) everywhere else."""
    cx, cy = x % 16 - 7.5, y % 16 - 7.5
    r = math.hypot(cx, cy)
    if y < 16 and x < 16:
        return 0xFFFFC020 if r < 7 else 0xFFFF00FF
    if y < 16 and x < 32:
        return (int(max(0.0, 1 - r / 8) * 255) << 24) | 0xFFFFFF
    if y < 16:
        edge = x in (32, 63) or y in (0, 15)
        return 0xFFC0C8D0 if edge else 0xE0283848
    frame = x // 16
    angle = frame * math.pi / 2
    dx, dy = cx - 4 * math.cos(angle), cy - 4 * math.sin(angle)
    return 0xFF40E0FF if math.hypot(dx, dy) < 3 else 0xFFFF00FF


def blip_wav():
    """0.15 s of a 880 Hz tone fading out, 22050 Hz mono 16-bit."""
    rate, frames = 22050, 3307
    samples = b"".join(
        struct.pack("<h", int(12000 * (1 - i / frames) * math.sin(2 * math.pi * 880 * i / rate))) for i in range(frames)
    )
    path = os.path.join(HERE, "blip.wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(samples)


def tune_mid():
    """A four-note phrase on a piano, one track (format 0), 96 ticks per quarter note."""
    events = b"\x00\xc0\x00"  # program change: piano
    for note in (60, 64, 67, 72):
        events += b"\x00\x90" + bytes((note, 90)) + b"\x60\x80" + bytes((note, 0))
    events += b"\x00\xff\x2f\x00"  # end of track
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96)
    write("tune.mid", header + b"MTrk" + struct.pack(">I", len(events)) + events)


GREY_PSH = """\
// A pixel shader in HLSL (ps_2_0): the picture in shades of grey.
sampler2D tex;
float4 main(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    float4 c = tex2D(tex, uv) * colour;
    float l = dot(c.rgb, float3(0.299, 0.587, 0.114));
    return float4(l, l, l, c.a);
}
"""

RESOURCES_XML = """\
<?xml version="1.0" encoding="gb2312"?>
<!-- A game's resources, one group per kind. Numbers are decimal: colours are 0xAARRGGBB written
     in base 10 (4294902015 is 0xFFFF00FF). File names are found in packs and search folders. -->
<Resources>
    <Textures ResType="0">
        <Texture ResName="skin" FileName="skin.png"/>
        <Texture ResName="keyed" FileName="skin.png" ColorKey="4294902015"/>
    </Textures>
    <Canvases ResType="1">
        <Texture ResName="canvas" TexWidth="256" TexHight="128"/>
        <Texture ResName="target" TexWidth="256" TexHight="256" RenderTarget="1" ZBuffer="1"/>
    </Canvases>
    <Music ResType="2">
        <Music ResName="theme" FileName="tune.mid"/>
    </Music>
    <Sounds ResType="3">
        <Sound ResName="blip" FileName="blip.wav"/>
        <Sound ResName="voice" FileName="blip.wav" Stream="1"/>
    </Sounds>
    <Sprites ResType="4">
        <Sprite ResName="coin" TexRes="keyed" TexX="0" TexY="0" TexW="16" TexH="16" HotX="8" HotY="8"/>
        <Sprite ResName="spark" TexRes="skin" TexX="16" TexY="0" TexW="16" TexH="16" HotX="8" HotY="8"
                AlphaAdd="1"/>
        <Sprite ResName="coin-mirrored" TexRes="keyed" TexW="16" TexH="16" XFlip="1" YFlip="0"/>
    </Sprites>
    <Animations ResType="5">
        <Animation ResName="spinner" TexRes="keyed" TexX="0" TexY="16" TexW="16" TexH="16" Frame="4"
                   Fps="12.5" LoopMode="4" HotX="8" HotY="8"/>
    </Animations>
    <Fonts ResType="6">
        <Font ResName="title" Name="宋体" Size="24" Blod="1" Border="1"/>
        <Font ResName="body" Name="宋体" Size="16"/>
    </Fonts>
    <Particles ResType="7">
        <Particle ResName="sparks" ParName="spark" MaxCount="200" emission="100" lifetime="-1"
                  particleLifeMin="0.5" particleLifeMax="1" direction="0" spread="6.28" relative="0"
                  speedMin="40" speedMax="80" gravityMin="0" gravityMax="20" radialAccelMin="0"
                  radialAccelMax="0" tangentialAccelMin="0" tangentialAccelMax="0" sizeStart="1"
                  sizeEnd="0.2" sizeVar="0.1" spinStart="0" spinEnd="3" colorStart="4294950912"
                  colorEnd="16744448" colorVar="0.1" alphaVar="0"/>
    </Particles>
    <Meshes ResType="8">
        <Mesh ResName="banner" TexRes="skin" TexX="32" TexY="0" TexW="32" TexH="16" Cols="8" Rows="4"/>
    </Meshes>
    <Images ResType="9">
        <Image ResName="map" FileName="skin.png" ColorKey="4294902015"/>
    </Images>
    <Shaders ResType="10">
        <Shader ResName="grey" FileName="grey.psh" Ver="5" Main="main"/>
    </Shaders>
    <Strings ResType="11">
        <String ResName="title" String="星之旅 Star Journey"/>
    </Strings>
</Resources>
"""

MENU_XML = """\
<?xml version="1.0" encoding="gb2312"?>
<!-- A GUI editor file: each child of the root is a definition that CreateCtrl builds by its tag name.
     Positions are absolute screen pixels, also inside a window; colours are decimal 0xAARRGGBB. -->
<GuiEditor>
    <Options GuiType="1" ID="100" PosX="80" PosY="40" Width="480" Height="400" IsVisible="1" IsStatic="0"
             NavMode="12">
        <CustomInfo Value="title"/>
        <CustomInfo Value="选项"/>
        <ChildCtrl>
            <Frame GuiType="3" ID="10" PosX="80" PosY="40" Width="480" Height="400" IsVisible="1" IsStatic="1"
                   TexName="skin.png" TexX="32" TexY="0" TexW="32" TexH="16" CornerWidth="4"/>
            <Logo GuiType="2" ID="11" PosX="100" PosY="60" Width="32" Height="32" IsVisible="1" IsStatic="1"
                  TexName="skin.png" TexX="0" TexY="0" TexW="16" TexH="16" IsExtend="1"/>
            <Heading GuiType="4" ID="12" PosX="140" PosY="64" Width="400" Height="24" IsVisible="1" IsStatic="1"
                     Text="选项 Options" Mode="2" TextColor="4294959232" BorderColor="4278190080"
                     FontName="宋体" FontSize="20" IsBold="1"/>
            <Sound GuiType="5" ID="1" PosX="100" PosY="110" Width="120" Height="28" IsVisible="1"
                   Mode="1" State="1" TexName="skin.png" TexX="0" TexY="0" Text="声音 Sound"
                   TextColor="4294967295" PressColor="4294959232" MOColor="4294959232" DColor="4286611584"
                   BColor="4278190080" FontName="宋体" FontSize="16" IsBold="0">
                <CustomInfo Value="action"/>
                <CustomInfo Value="toggle-sound"/>
            </Sound>
            <Volume GuiType="6" ID="2" PosX="240" PosY="116" Width="200" Height="16" IsVisible="1"
                    IsVertical="0" Mode="1" Value="70" Min="0" Max="100"
                    TexName="skin.png" TexX="16" TexY="0" TexW="16" TexH="16"/>
            <Saves GuiType="7" ID="3" PosX="100" PosY="150" Width="440" Height="96" IsVisible="1"
                   ItemColor="4291611852" HColor="4294959232" BGColor="4281352368" BColor="4278190080"
                   FontName="宋体" FontSize="16" IsBold="0"/>
            <PlayerName GuiType="8" ID="4" PosX="100" PosY="260" Width="200" Height="24" IsVisible="1"
                        Text="玩家 Player" IsCenter="0" MaxChar="16" TextColor="4294967295" BColor="4286611584"
                        FontName="宋体" FontSize="16" IsBold="0"/>
            <Story GuiType="9" ID="5" PosX="100" PosY="300" Width="440" Height="60" IsVisible="1" IsStatic="1"
                   Text="#cFFFFE080欢迎#cFFFFFFFF, #uplayer#u!#n#p1Welcome back." TextWidth="440"
                   FontName="宋体" FontSize="16" IsBold="0"/>
            <Hotspot GuiType="0" ID="6" PosX="500" PosY="380" Width="40" Height="40" IsVisible="1"/>
        </ChildCtrl>
    </Options>
</GuiEditor>
"""

PACKED = ["resources.xml", "menu.xml", "skin.png", "blip.wav", "tune.mid", "grey.psh"]


def main():
    write("skin.png", png_bytes(64, 32, skin_pixel))
    blip_wav()
    tune_mid()
    write("grey.psh", GREY_PSH.encode("ascii"))
    write("resources.xml", RESOURCES_XML.replace("\n", "\r\n").encode("gbk"))
    write("menu.xml", MENU_XML.replace("\n", "\r\n").encode("gbk"))
    pack = os.path.join(HERE, "data.zip")
    if os.path.exists(pack):
        os.remove(pack)
    # -X: no extra file attributes; -P: traditional PKWARE encryption with the given password.
    subprocess.run(["zip", "-q", "-X", "-9", "-P", PACK_PASSWORD, pack] + PACKED, cwd=HERE, check=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Makes the demo screen saver: its pictures (drawn with ImageMagick from shapes and gradients),
a video and two music tracks (made with ffmpeg; nothing downloaded), its settings and the
packed LumavantDemo.scr."""
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def convert(*args):
    subprocess.run(["convert", *map(str, args)], check=True, timeout=120)


def ffmpeg(*args):
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", *map(str, args)],
                   check=True, timeout=300)


def make_video_and_music(media):
    # Six seconds of a zoom into the Mandelbrot set as MPEG-1, with a soft chord as its sound.
    ffmpeg("-f", "lavfi", "-i", "mandelbrot=s=480x360:r=25", "-f", "lavfi",
           "-i", "aevalsrc=0.1*sin(2*PI*220*t)+0.08*sin(2*PI*277.2*t)+0.06*sin(2*PI*329.6*t):d=6",
           "-t", "6", "-c:v", "mpeg1video", "-q:v", "3", "-c:a", "mp2", "-b:a", "128k",
           media / "mandelbrot.mpg")
    # Two tunes of a few notes each, as MP3 tracks of 8 and 6 seconds.
    for name, notes in [("tune1.mp3", [262, 330, 392, 523]), ("tune2.mp3", [392, 349, 330])]:
        step = 2
        melody = "+".join(f"0.2*sin(2*PI*{f}*t)*between(t\\,{i * step}\\,{(i + 1) * step})"
                          for i, f in enumerate(notes))
        ffmpeg("-f", "lavfi", "-i", f"aevalsrc={melody}:d={len(notes) * step}",
               "-c:a", "libmp3lame", "-b:a", "96k", media / name)


def make_pictures(media):
    media.mkdir(parents=True, exist_ok=True)
    convert("-size", "1600x1200", "gradient:#ff9a3c-#5b2a86",
            "-fill", "#ffd966", "-draw", "circle 800,760 800,600",
            "-fill", "#1b3b6f", "-draw", "rectangle 0,860 1600,1200",
            "-fill", "#2f5f9f", "-draw", "rectangle 0,900 1600,915",
            "-quality", "92", media / "sunrise.jpg")
    convert("-size", "800x600", "radial-gradient:#7fe0d0-#084a5a",
            "-fill", "#f4e3b1", "-draw", "ellipse 400,520 260,60 0,360", media / "lagoon.png")
    convert("-size", "1280x720", "gradient:#021024-#0b3d2e",
            "-fill", "#3cff9e80", "-draw", "bezier 0,400 300,150 700,500 1280,250",
            "-fill", "#9f7bff80", "-draw", "bezier 0,300 400,600 900,100 1280,380",
            "-fill", "white", "-draw", "point 100,80", "-draw", "point 640,60",
            "-draw", "point 1100,120", "-draw", "point 900,40", media / "aurora.bmp")
    convert("-size", "900x1200", "gradient:#87ceeb-#f0f8ff",
            "-fill", "#3b5e3b", "-draw", "polygon 0,1200 300,600 600,1200",
            "-fill", "#4f7f4f", "-draw", "polygon 250,1200 650,450 900,1200",
            "-fill", "white", "-draw", "polygon 590,560 650,450 710,560", media / "peaks.gif")
    convert("-size", "640x480", "xc:#1a1a2e", "-fill", "#e94560",
            "-draw", "circle 320,240 320,120", "-fill", "#0f3460", "-draw", "circle 320,240 320,180",
            media / "target.tga")
    convert("-size", "640x360", "gradient:#20002c-#cbb4d4", "-gravity", "center",
            "-font", FONT, "-pointsize", "72", "-fill", "white", "-annotate", "0", "Lumavant",
            media / "splash.png")
    convert("-size", "152x112", "gradient:#ff9a3c-#5b2a86", media / "preview.png")
    # A Flash movie of ours, written by our SWF writer.
    subprocess.run([str(ROOT / "build" / "native" / "swf-movie"), "demo", str(media / "dusk.swf")],
                   check=True, timeout=60)


SETTINGS = """[Main]
Caption=Lumavant Demo
MediaFile=7
[Author]
Name=The Lumavant team
[General]
AllowMouseMove=1
AllowShowCaption=1
CaptionColor=clYellow
CaptionPosition=4
Order=0
[Background]
Type=2
GradientDirection=10
ColorFrom=$00301008
ColorTo=clBlack
[Image]
IntervalTime=4
ImagePosition=Center
[Video]
DisplaySize=0
[Music]
PlayingMode=Complete
PlayingOrder=0
[MusicFile]
tune1.mp3=
tune2.mp3=
[Flash]
DisplaySize=0
[Splash]
AllowSplash=1
SplashPic=splash.png
[Preview]
AllowPreview=1
PicFile=preview.png
[Media]
File_1=sunrise.jpg
File_2=lagoon.png
File_3=mandelbrot.mpg
File_4=aurora.bmp
File_5=peaks.gif
File_6=target.tga
File_7=dusk.swf
[Caption]
Caption_1=Sunrise over the bay
Caption_2=The lagoon
Caption_3=Into the Mandelbrot set (an MPEG-1 video)
Caption_4=Northern lights
Caption_5=Peaks
Caption_6=Bull's eye (a TGA picture)
Caption_7=Dusk (a Flash movie of ours)
[Transition]
Transition_1=Fade
Transition_2=Circular reveal from centre
Transition_4=Slide in from right
Transition_5=Random squares appear
Transition_6=Random
Transition_7=None
"""


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build" / "demo"
    media = out / "media"
    make_pictures(media)
    make_video_and_music(media)
    settings = out / "LumavantDemo.ini"
    settings.write_bytes(SETTINGS.replace("\n", "\r\n").encode("latin-1"))
    saver = out / "LumavantDemo.scr"
    names = ["sunrise.jpg", "lagoon.png", "mandelbrot.mpg", "aurora.bmp", "peaks.gif", "target.tga", "dusk.swf",
             "splash.png", "tune1.mp3", "tune2.mp3"]
    subprocess.run([str(ROOT / "build" / "native" / "lumavant-pack"), "pack",
                    "--player", str(ROOT / "build" / "win64" / "lumavant.scr"),
                    "--settings", str(settings), "--preview", str(media / "preview.png"),
                    "--output", str(saver), *[str(media / n) for n in names]], check=True)
    print(saver)


if __name__ == "__main__":
    main()

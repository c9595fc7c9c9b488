#!/usr/bin/env python3
"""Writes the seed inputs of every fuzz target into fuzz/corpus/<name>/seed-*.

Seeds come from the tests' fixtures (configuration files, day files) and from
small builders here (wave files, MIDI scripts, replies). Inputs kept because
they once failed are not touched. Fields of an input are separated by the
byte 0x1F, as the targets read them.
"""

import math
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
TOP = HERE.parent
SEP = b"\x1f"


def write(target, name, data):
    folder = HERE / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / ("seed-" + name)).write_bytes(data)


def fields(*parts):
    return SEP.join(p if isinstance(p, bytes) else p.encode() for p in parts)


def head_lines(data, count):
    return b"".join(data.splitlines(keepends=True)[:count])


# ---- configuration file --------------------------------------------------
def config_seeds():
    data = TOP / "tests" / "app" / "data"
    write("config", "non-default.cfg", (data / "NonDefaultFixture.cfg").read_bytes())
    station = (data / "DefaultConfiguration-station.cfg").read_bytes()
    viewer = (data / "DefaultConfiguration-viewer.cfg").read_bytes()
    write("config", "station-head.cfg", head_lines(station, 160))
    write("config", "viewer-tail.cfg", b"".join(viewer.splitlines(keepends=True)[-170:]))
    # Whole files as the station and the Station Viewer write them.
    write("config", "station-full.cfg", station)
    write("config", "viewer-full.cfg", viewer)
    # A table of as many lines as a file may have: the viewer's file again
    # and again, its sections numbered on, to 12000 lines.
    lines = viewer.splitlines(keepends=True)
    table = []
    round_ = 0
    while len(table) < 12000:
        for line in lines:
            if len(table) == 12000:
                break
            if line.startswith(b"[") and round_ > 0:
                line = line.replace(b"]", b"_%d]" % round_, 1)
            table.append(line)
        round_ += 1
    write("config", "table-12000-lines.cfg", b"".join(table))
    write("config", "species.spc",
          b"[Settings]\r\nFFTsize=4096\r\nSamplingRate=250000\r\n[Alert_0]\r\nEnable=1\r\n"
          b"[SeriesOpts_5]\r\nPlotTop=120\r\n[PPE]\r\nGenericLabel=Gloves\r\n")
    write("config", "odd-lines.cfg",
          b"Key=before any section\n[Scaling]\nMicCompFilename=" + b"m" * 300 + b"\n"
          b"[Toolbars\nMain=1\n[Toolbars]\n main =2\nMain=3\n=5\n[]\n"
          b"[PrintOpts]\nMarginLeft=1e39\nMarginTop=nan\nAnnotation1=a\x00b\n[Settings]\nFFTsize=-99999999999\n"
          b"[Mode]\nOpMode=7\nlast line without a line feed")


# ---- profiles ------------------------------------------------------------
def profile_seeds():
    ini = (b"[Install]\r\nDataRoot=/home/lab/Vantorel\r\nFirstRun = \"1\"\r\n; comment\r\n\r\n"
           b"[Paths]\r\nlog=/data/log\r\nwav='/data/wave'\r\n[install]\r\nDataRoot=second\r\n")
    write("profile", "set", fields("Install", "FirstRun", "0", "", "Paths", "wav", ini))
    write("profile", "add-key", fields("Paths", "ovl", " /data/overlay ", "", "Install", "DataRoot", ini))
    write("profile", "add-section", fields("Startup", "Count", "3", "", "Paths", "log", ini))
    write("profile", "remove", fields("Install", "DataRoot", "", "d", "install", "FirstRun", ini))
    write("profile", "no-newline", fields(" Paths ", "LOG", "'q'", "", "Paths", "wav", b"[Paths]\nlog=x"))
    day = (TOP / "tests" / "records" / "data" / "dayfiles" / "v4000.csv").read_bytes()
    write("profile", "day-header", fields("Header", "SystemName", "Room 7", "", "PPE", "NotesLine1",
                                          head_lines(day, 22)))
    # A whole paths profile as the station writes it, and a whole
    # configuration file read as a profile.
    paths = [b"[Install]", b"Default=0", b"[Paths]"]
    for key, folder in ((b"cfg", b"Config"), (b"ovl", b"Overlay"), (b"Spc", b"Species"), (b"Tmp", b"Temp"),
                        (b"log", b"Log")):
        paths.append(key + b"=/home/animal-care/Documents/Vantorel/" + folder)
    paths += [b"NetworkLog=/mnt/facility-share/Vantorel/Room 12", b"EnableNetworkLog=1", b"NetworkCopyInterval=5",
              b"EnableViewerRefresh=1", b"ViewerRefreshInterval=1", b"[FileIO]", b"WaveFileMode=1",
              b"MaxRamRecordingTimeSecs=60", b"MakeBackup=0", b"IncludeCalibrationData=1",
              b"RecordIOBufferSizeSecs=1", b"RealTimeIOBufferSizeSecs=1", b"RealTimeWaveBufferEnableFlag=0",
              b"RealTimeWaveBufferLengthSecs=10", b"MaxDiskRecordingSizeBytes=2000000000", b"AutoReopenOnLaunch=0",
              b"PrintPlotTitle=TRUE", b"[ActivityCustomLabels]", b"Other=WEIGH"]
    ini = b"".join(line + b"\r\n" for line in paths)
    write("profile", "paths-full", fields("Paths", "NetworkLog", "/mnt/other share/Room 12", "", "FileIO",
                                          "WaveFileMode", ini))
    config = (TOP / "tests" / "app" / "data" / "DefaultConfiguration-station.cfg").read_bytes()
    write("profile", "config-full", fields("Settings", "FFTsize", "65536", "", "Zever", "AutoUpload", config))


# ---- registry store ------------------------------------------------------
def registry_seeds():
    store = (b"[HKEY_CURRENT_USER\\\\SOFTWARE\\\\Brackwen\\\\Vantorel\\\\SYSID]\n"
             b"\"\"=\"default value\"\n"
             b"\"Name\"=\"text\\x00\\xff with \\\"quotes\\\" and \\\\ backslash\"\n"
             b"[HKEY_CURRENT_USER\\\\SOFTWARE\\\\Brackwen\\\\Vantorel\\\\ZEVER_PWD]\n"
             b"\"\"=\"\\x8a\\x01\\x00\\x7f\"\n")
    product = "HKEY_CURRENT_USER\\SOFTWARE\\Brackwen\\Vantorel"
    write("registry", "set", fields(product + "\\SYSID", "Name", b"new\x00bytes]\n", product + "\\SYSID", "",
                                    store))
    write("registry", "new-key", fields(product + "\\Window", "Placement", "0, 1, {-1,-1}",
                                        product + "\\ZEVER_PWD", "", store))
    write("registry", "damaged", fields("A\\B", "", "x", "a\\b", "", b"\"\"=\"orphan\"\n[A\\\\B\n[A\\\\B]\n"
                                        b"\"\"=\"bad \\q escape\"\n\"n\"=\"ok\"\r\n[C]"))
    write("registry", "empty", fields("K", "V", "", "K", "W", b""))
    # A whole store: the station identity and the three enciphered account
    # values of 512 bytes each.
    def escaped(data):
        return b"".join(bytes([c]) if 32 <= c < 127 and c not in b"\\\"" else b"\\x%02x" % c for c in data)
    full = b""
    for name, value in ((b"SYSID", b"12"), (b"SYSNAME", b"Room 12 - Mouse Holding"),
                        (b"SYSCOMPANY", b"Facility for Laboratory Animals")):
        full += b"[HKEY_CURRENT_USER\\\\SOFTWARE\\\\Brackwen\\\\Vantorel\\\\" + name + b"]\n\"\"=\"" + value + b"\"\n"
    for index, name in enumerate((b"ZEVER_URL", b"ZEVER_USR", b"ZEVER_PWD")):
        block = bytes((i * 37 + index * 101 + (i * i) % 251) % 256 for i in range(512))
        full += (b"[HKEY_CURRENT_USER\\\\SOFTWARE\\\\Brackwen\\\\Vantorel\\\\" + name + b"]\n\"\"=\"" +
                 escaped(block) + b"\"\n")
    write("registry", "store-full", fields(product + "\\SYSNAME", "", "Room 14", product + "\\ZEVER_PWD", "", full))


# ---- day files -----------------------------------------------------------
def dayfile_seeds():
    folder = TOP / "tests" / "records" / "data" / "dayfiles"
    ranges = {"v4000.csv": ("0", "86399"), "resave.csv": ("1", "2"), "v2003.csv": ("-5", "100000"),
              "v3000.csv": ("2", "1")}
    for path in sorted(folder.glob("*.csv")):
        first, last = ranges.get(path.name, ("0", "86399"))
        write("dayfile", path.name, fields(first, last, path.read_bytes()))
    write("dayfile", "full-day.csv", fields("0", "86399", full_day_file()))


def full_day_file():
    """A whole day as a station writes it: 86420 lines, a quiet room with a
    cage change in the morning and the lights on from 07:00 to 19:00."""
    header = ["[Header]", "FileVersion=4000", "Date=2024_05_02", "SystemID=12", "SystemName=Room 12 - Mouse Holding",
              "Species=Unknown", "ActivityDescriptionForOther=WEIGH", "[PPE]"]
    header += ["NotesLine%d=%s" % (i, note) for i, note in enumerate(
        ["Gloves and gown in the anteroom", "Cage change Tuesdays and Fridays", "", "", "", "", "", "", "",
         "Call the vet on duty after 18:00"], start=1)]
    header += ["[EndHeader]", "TIME, SPL, VIB_mG, TEMP_F, RH, LUX, Activity, VEL_ums"]
    rows = []
    state = 12345
    for second in range(86400):
        state = (state * 1103515245 + 12345) % 2147483648
        noise = (state >> 16) % 200
        busy = 9 * 3600 <= second < 10 * 3600
        spl = 42.0 + noise / 100.0 + (18.0 if busy else 0.0)
        vib = 0.3 + noise / 1000.0 + (2.0 if busy else 0.0)
        lux = 310.5 if 7 * 3600 <= second < 19 * 3600 else 0.0
        activity = 1 if busy else 0
        rows.append("%02d:%02d:%02d, %0.2f, %0.3f, %0.1f, %0.1f, %0.1f, %d, %0.6f" % (
            second // 3600, second // 60 % 60, second % 60, spl, vib, 71.4, 38.0 + (second // 7200) / 10.0, lux,
            activity, vib * 15.6078))
    return ("\r\n".join(header + rows) + "\r\n").encode()


# ---- wave files ----------------------------------------------------------
def chunk(ident, body, size=None):
    ident = ident if isinstance(ident, bytes) else struct.pack("<I", ident)
    data = ident + struct.pack("<I", len(body) if size is None else size) + body
    return data + (b"\0" if len(body) % 2 else b"")


def fmt_body(channels, rate, width, extra=0):
    align = channels * width
    return struct.pack("<HHIIHH", 1, channels, rate, rate * align, align, 8 * width) + b"\0" * extra


def riff_wave(inner, size=None):
    return b"RIFF" + struct.pack("<I", 4 + len(inner) if size is None else size) + b"WAVE" + inner


def calibration_block():
    block = bytearray(2048)
    block[0:10] = b"Recording1"
    for offset, name in ((260, b"Mic A"), (894, b"")):
        struct.pack_into("<iffi", block, offset, 1, 94.0, 1, 2)
        block[offset + 16:offset + 18] = b"Pa"
        block[offset + 156:offset + 156 + len(name)] = name
    return bytes(block)


def older_calibration():
    block = bytearray(1024)
    struct.pack_into("<i", block, 0, 1)
    block[4:12] = b"Old file"
    struct.pack_into("<fii", block, 264, 94.0, 1, 2)
    block[424:429] = b"Mic B"
    block[464:469] = b"Accel"
    return bytes(block)


def wave_seeds():
    samples16 = b"".join(struct.pack("<hh", v, -v) for v in range(0, 3000, 250))
    write("wave", "stereo16.wav", riff_wave(chunk(b"fmt ", fmt_body(2, 48000, 2)) + chunk(b"data", samples16))
          + chunk(0x66, calibration_block()) + chunk(0x67, struct.pack("<IIfI", 1557000000, 0, 0.25, 0)))
    samples24 = b"".join(struct.pack("<i", v)[:3] for v in (0, 8388607, -8388607, 100, -100, 1))
    write("wave", "mono24-older-cal.wav",
          riff_wave(chunk(b"fmt ", fmt_body(1, 192000, 3, extra=2)) + chunk(b"LIST", b"INFOx")
                    + chunk(b"data", samples24)) + chunk(0x65, older_calibration()))
    write("wave", "bytes8-metadata.wav",
          riff_wave(chunk(b"fmt ", fmt_body(1, 22500, 1)) + chunk(b"data", bytes(range(0, 256, 17))))
          + chunk(0x68, b"metadata " * 222 + b"\0\0"))
    write("wave", "float32-odd.wav",
          riff_wave(chunk(b"fmt ", fmt_body(2, 96000, 4)) + chunk(b"data", struct.pack("<4i", 1, -1, 2**31 - 1, -2**31) + b"\x07")))
    # Chunks cut short, a data chunk before "fmt " and one past the end.
    # A whole recording as the microphone calibration makes one: one second
    # of 24-bit stereo at 48000 Hz, a 1 kHz tone on the left, with
    # calibration, time stamp and metadata.
    frames = []
    for i in range(48000):
        left = int(4000000 * math.sin(2 * math.pi * 1000 * i / 48000))
        right = (i * 7919) % 2001 - 1000
        frames.append(struct.pack("<i", left)[:3] + struct.pack("<i", right)[:3])
    write("wave", "recording-full.wav",
          riff_wave(chunk(b"fmt ", fmt_body(2, 48000, 3)) + chunk(b"data", b"".join(frames)))
          + chunk(0x66, calibration_block()) + chunk(0x67, struct.pack("<IIfI", 1714640000, 0, 0.0, 0))
          + chunk(0x68, b"Room 12 microphone calibration".ljust(2000, b"\0")))
    write("wave", "damaged.wav",
          riff_wave(chunk(b"data", b"\1\2") + chunk(b"fmt ", fmt_body(3, 0, 2)) + chunk(b"data", b"\1\2\3\4", 4000))
          + chunk(0x66, b"\0" * 100, 2048))


# ---- microphone compensation ---------------------------------------------
def mic_seeds():
    write("mic_compensation", "spline", fields("10", "192000",
          b"; microphone 1234\r\n100\t0\r\n1000 2\r\n10000\t0\r\n50000 -3.5\r\n96000 -12\r\n"))
    write("mic_compensation", "linear", fields("8", "48000",
          b"; microphone 1234\r\n;Spline Off\r\n100\t0\r\n1000 2\r\n1000 3\r\n10000\t0\r\n"))
    write("mic_compensation", "odd", fields("4", "-44100", b"+0 1e9\n1e-3 -1e9\n5e4 inf\n6e4 0x1p3\n7e4 1\nend\n"))
    # A whole calibration sheet: comments, then 1/24-octave points from
    # 10 Hz to 96 kHz.
    lines = [b"; Free-field response of measurement microphone, serial 4711-0815",
             b"; Calibrated 2024-03-18 by the facility's acoustics laboratory; reference 250 Hz",
             b"; " + b"-" * 150]
    k = 0
    while True:
        f = 10.0 * 2 ** (k / 24.0)
        if f > 96000:
            break
        level = 0.05 * math.sin(k / 7.0) - (max(0.0, math.log2(f / 8000.0)) ** 2) * 1.5
        lines.append(b"%.3f\t%.3f" % (f, level))
        k += 1
    write("mic_compensation", "sheet-full", fields("16", "192000", b"".join(line + b"\r\n" for line in lines)))


# ---- MIDI replies ----------------------------------------------------------
def midi_seeds():
    def good(words):
        # One well-formed reply per request: count 1, kind 0, then the data.
        return b"".join(b"\x01\x00" + bytes(w) for w in words)

    calibration = good([[0, 0, 0, 0, 8]] * 24)
    write("midi", "connect", calibration)
    calls = bytes([0]) + good([[0x23]]) + bytes([1]) + good([[7], [5], [5], [1]])
    calls += bytes([7, 4, 0]) + good([[1, 2, 3, 4, 5]])
    calls += bytes([9]) + good([[0x7f, 0x7f, 0x7f, 0x7f, 0x0f]] * 24)
    write("midi", "calls", calibration + calls)
    stray = b"\x03\x03\x05\xf0\x00\x21\x0d\x01" + b"\x02\x02\x05\x30\x01\x02" + b"\x00\x00\x00\x00\x08"
    write("midi", "stray-replies", stray * 24 + bytes([5, 3, 3, 9]) + b"\xf0\x00\x21\x0d\x11\x18\x05\xf7")
    write("midi", "set-calls", bytes([2, 7, 5, 5, 1]) + b"\x00" * 30 + bytes([10]) + b"\xff\x7f" * 24
          + bytes([4, 7, 6, 200, 8, 0, 1, 1, 2, 3, 4, 11]))


# ---- Zadu@rov replies ----------------------------------------------------
def zever_seeds():
    soap = (b"<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
            b"<soap:Body><ImportPackageResponse xmlns=\"http://tempuri.org/\"><ImportPackageResult>"
            b"<Success>true</Success><ErrorMessage /></ImportPackageResult></ImportPackageResponse></soap:Body></soap:Envelope>")
    write("zever", "success", fields("Success", soap))
    write("zever", "error", fields("ErrorMessage", soap.replace(b"<Success>true", b"<Success>false")
                                   .replace(b"<ErrorMessage />", b"<ErrorMessage>Object not found &amp; more</ErrorMessage>")))
    write("zever", "sign-in-page", fields("title", b"<html><head><title>\r\n\tSign In\r\n</title></head>"
                                          b"<body><Success>true</Success></body></html>"))
    write("zever", "service-page", fields("title", b"<html><head><title>\r\n\tDataPackageImport Web Service\r\n</title>"))
    write("zever", "windows-1252", fields("x", b"<x>caf\xe9 \x80 \x9f</x><x>"))
    # A whole sign-in page, as a service in front of a login answers.
    page = [b"<!DOCTYPE html>", b"<html lang=\"en\"><head><meta charset=\"utf-8\"><title>\r\n\tSign In\r\n</title>"]
    page += [b"<link rel=\"stylesheet\" href=\"/zadurov_win/Content/site%d.css\" />" % i for i in range(20)]
    page += [b"<script>var settings = {\"locale\": \"en-US\", \"timeout\": 1200, \"item%d\": \"%s\"};</script>"
             % (i, b"x" * 60) for i in range(40)]
    page += [b"</head><body><form method=\"post\" action=\"./Login.aspx?ReturnUrl=%2fzadurov_win\">",
             b"<input type=\"hidden\" name=\"__VIEWSTATE\" value=\"" + b"QUJD" * 600 + b"\" />",
             b"<label>User name</label><input name=\"user\" /><label>Password</label><input type=\"password\" />",
             b"<p>Success</p><Success>true</Success></form></body></html>"]
    write("zever", "sign-in-page-full", fields("title", b"\r\n".join(page)))


if __name__ == "__main__":
    config_seeds()
    profile_seeds()
    registry_seeds()
    dayfile_seeds()
    wave_seeds()
    mic_seeds()
    midi_seeds()
    zever_seeds()

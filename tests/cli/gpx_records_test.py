#!/usr/bin/env python3
"""The records of real GPX files, checked against Python's own XML reader.

For every .gpx of tests/fixtures/gpx, xml.etree.ElementTree reads the document and this script
takes each wpt (under gpx), rtept (under gpx/rte) and trkpt (under gpx/trk/trkseg), matched by
local name, in document order; its lat and lon attribute texts make one record: each parsed as
binary64 by Python (float), times 10^6 in binary64, rounded half away from zero (in exact
decimal arithmetic, not Python's round), NaN as 0, clamped to int32. A point whose lat or lon is
missing or no number is one error. quorvela-cli convert must write exactly those records and
report those counts; a document ElementTree rejects must fail with "XML ошибка: " and leave the
previous CE0001.INT as it was.

Usage: gpx_records_test.py QUORVELA_CLI FIXTURE_DIR
"""
import decimal
import pathlib
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# The number syntax of the converter's rules: a sign, digits with a point and an exponent, or the
# named values; Python's float takes more (white space, "_", "infinity" spelled otherwise).
NUMBER = re.compile(r"[+-]?(?:(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?|inf|infinity|nan)\Z", re.I)
POINT_PLACES = {("gpx", "wpt"), ("gpx", "rte", "rtept"), ("gpx", "trk", "trkseg", "trkpt")}


def local(tag):
    return tag.rsplit("}", 1)[-1]


def micro_degrees(text):
    if text is None or not NUMBER.match(text):
        return None
    product = float(text) * 1e6
    if product != product:
        return 0
    if product in (float("inf"), float("-inf")):
        return 2**31 - 1 if product > 0 else -(2**31)
    rounded = int(decimal.Decimal(product).to_integral_value(rounding=decimal.ROUND_HALF_UP))
    return max(-(2**31), min(2**31 - 1, rounded))


def expected_records(path):
    records, errors = [], 0

    def walk(element, place):
        nonlocal errors
        place = place + (local(element.tag),)
        if place in POINT_PLACES:
            lat = micro_degrees(element.get("lat"))
            lon = micro_degrees(element.get("lon"))
            if lat is None or lon is None:
                errors += 1
            else:
                records.append((lat, lon))
        for child in element:
            walk(child, place)

    walk(ET.parse(path).getroot(), ())
    return records, errors


def main():
    cli, fixtures = str(pathlib.Path(sys.argv[1]).resolve()), pathlib.Path(sys.argv[2])
    failures = []
    files = sorted(fixtures.glob("*.gpx"))
    if not files:
        failures.append(f"no .gpx files in {fixtures}")
    for path in files:
        with tempfile.TemporaryDirectory() as work:
            output = pathlib.Path(work) / "CE0001.INT"
            previous = b"previous output"
            output.write_bytes(previous)
            run = subprocess.run([cli, "convert", str(path.resolve())], cwd=work, capture_output=True)
            stdout = run.stdout.decode("utf-8")
            try:
                records, errors = expected_records(path)
            except ET.ParseError:
                if run.returncode == 0 or not run.stderr.decode("utf-8").startswith("Ошибка: XML ошибка: "):
                    failures.append(f"{path.name}: ElementTree rejects it, the converter gave {run.returncode} {stdout!r}")
                elif output.read_bytes() != previous:
                    failures.append(f"{path.name}: a failed conversion changed CE0001.INT")
                else:
                    print(f"{path.name}: malformed, rejected by both; CE0001.INT kept")
                continue
            written = output.read_bytes()
            got = [struct.unpack_from("<ii", written, at) for at in range(0, len(written), 8)]
            status = (f"Успешно: {len(records)} точек записано, {errors} ошибок, {8 * len(records)} байт -> CE0001.INT")
            if run.returncode != 0 or stdout.rstrip("\n") != status:
                failures.append(f"{path.name}: status {stdout!r}, expected {status!r} (exit {run.returncode})")
            if got != records or len(written) % 8 != 0:
                first = next((i for i, (a, b) in enumerate(zip(got, records)) if a != b), min(len(got), len(records)))
                failures.append(f"{path.name}: records differ from record {first + 1}: "
                                f"{got[first:first + 2]} / {records[first:first + 2]} ({len(got)} / {len(records)})")
            else:
                print(f"{path.name}: {len(records)} records, {errors} errors, as ElementTree reads it")
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Converts every real GeoJSON fixture with quorvela-cli and holds CE0001.INT against the
positions Python's json module reads: every position of every geometry in file order, latitude
then longitude, in millionths of a degree rounded to the nearest (halves away from zero), from
the decimal text itself. Usage: geojson_fixtures_test.py CLI FIXTURE_DIR"""
import decimal
import json
import os
import struct
import subprocess
import sys
import tempfile


def positions(geometry):
    if geometry is None:
        return
    kind = geometry["type"]
    if kind == "GeometryCollection":
        for part in geometry["geometries"]:
            yield from positions(part)
        return
    depth = {"Point": 0, "MultiPoint": 1, "LineString": 1, "MultiLineString": 2, "Polygon": 2, "MultiPolygon": 3}[kind]

    def walk(value, level):
        if level == 0:
            yield value
        else:
            for item in value:
                yield from walk(item, level - 1)

    yield from walk(geometry["coordinates"], depth)


def geometries(document):
    if document["type"] == "FeatureCollection":
        for feature in document["features"]:
            yield feature["geometry"]
    elif document["type"] == "Feature":
        yield document["geometry"]
    else:
        yield document


def micro(value):
    return int((value * 1000000).quantize(decimal.Decimal(1), rounding=decimal.ROUND_HALF_UP))


def main():
    cli, folder = sys.argv[1], sys.argv[2]
    names = sorted(name for name in os.listdir(folder) if name.endswith(".geojson"))
    failures = 0
    for name in names:
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            document = json.load(f, parse_float=decimal.Decimal, parse_int=decimal.Decimal)
        expected = [(micro(p[1]), micro(p[0])) for g in geometries(document) for p in positions(g)]
        with tempfile.TemporaryDirectory() as out:
            run = subprocess.run([cli, "convert", "-C", out, os.path.join(folder, name)], capture_output=True, text=True)
            if run.returncode != 0:
                print(f"{name}: convert failed: {run.stdout}{run.stderr}")
                failures += 1
                continue
            with open(os.path.join(out, "CE0001.INT"), "rb") as f:
                data = f.read()
        written = [struct.unpack_from("<ii", data, i) for i in range(0, len(data), 8)]
        if written != expected:
            print(f"{name}: records differ\n  written:  {written}\n  expected: {expected}")
            failures += 1
        elif not expected:
            print(f"{name}: no positions; a fixture that checks nothing")
            failures += 1
    print(f"{len(names) - failures} of {len(names)} GeoJSON fixtures give the records Python's json reads")
    return 1 if failures or not names else 0


if __name__ == "__main__":
    sys.exit(main())

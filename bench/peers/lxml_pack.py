#!/usr/bin/python3
"""A peer the way a GIS scripter would write it: lxml (plain lines for text, the json module for
GeoJSON) to the same int32 latitude/longitude pairs, little-endian.
Usage: lxml_pack.py kml|txt|xml|gpx|geojson INPUT OUTPUT"""
import json
import math
import sys
from array import array

from lxml import etree


def truncated(degrees):
    product = degrees * 1000000.0
    if math.isnan(product):
        return 0
    return int(max(-2147483648.0, min(2147483647.0, product)))


def rounded(degrees):
    product = degrees * 1000000.0
    if math.isnan(product):
        return 0
    if not math.isinf(product):
        whole = math.trunc(product)
        if abs(product - whole) >= 0.5:  # halves away from zero; exact below 2**52
            whole += 1 if product > 0 else -1
        product = whole
    return int(max(-2147483648.0, min(2147483647.0, product)))


def kml(path, out):
    for _, element in etree.iterparse(path, events=("end",)):
        if isinstance(element.tag, str) and element.tag.endswith("coordinates"):
            for item in (element.text or "").split():
                fields = item.split(",")
                out.append(rounded(float(fields[1])))
                out.append(rounded(float(fields[0])))
            element.clear()
        elif isinstance(element.tag, str) and element.tag.endswith("Placemark"):
            element.clear()


def xml(path, out):
    for _, element in etree.iterparse(path, events=("end",), tag="Zone"):
        out.append(truncated(float(element.get("lat"))))
        out.append(truncated(float(element.get("lon"))))
        element.clear()


def gpx(path, out):
    places = {"wpt": ("gpx",), "rtept": ("rte", "gpx"), "trkpt": ("trkseg", "trk", "gpx")}
    for _, element in etree.iterparse(path, events=("end",)):
        if not isinstance(element.tag, str):
            continue
        name = etree.QName(element).localname
        parents = places.get(name)
        if parents is not None:
            up = [etree.QName(a).localname for a in element.iterancestors()]
            if tuple(up) == parents:
                out.append(rounded(float(element.get("lat"))))
                out.append(rounded(float(element.get("lon"))))
            element.clear()
        elif name in ("trkseg", "rte"):
            element.clear()


def txt(path, out):
    with open(path, encoding="utf-8", newline="\n") as lines:
        for line in lines:
            pieces = line.split(",")
            if len(pieces) == 2:
                out.append(truncated(float(pieces[1])))
                out.append(truncated(float(pieces[0])))


def geojson(path, out):
    # The generated collection holds only Polygons and MultiPolygons.
    with open(path, encoding="utf-8") as source:
        document = json.load(source)
    for feature in document["features"]:
        geometry = feature["geometry"]
        polygons = geometry["coordinates"] if geometry["type"] == "MultiPolygon" else [geometry["coordinates"]]
        for polygon in polygons:
            for ring in polygon:
                for position in ring:
                    out.append(rounded(position[1]))
                    out.append(rounded(position[0]))


def main():
    form, source, target = sys.argv[1:4]
    out = array("i")
    {"kml": kml, "txt": txt, "xml": xml, "gpx": gpx, "geojson": geojson}[form](source, out)
    if sys.byteorder != "little":
        out.byteswap()
    with open(target, "wb") as output:
        out.tofile(output)


if __name__ == "__main__":
    main()

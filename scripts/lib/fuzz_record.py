#!/usr/bin/env python3
"""Adds a campaign's figures to the one record table of fuzz/README.md.

Usage: fuzz_record.py README DATE COMMAND < ROWS
ROWS: one line a target, tab-separated: target, CPU seconds, executions, edges, features,
corpus files, corpus bytes, findings, note. Each target's row gains the CPU time and the
executions; its edges, features and corpus become the campaign's; its findings gain the new
ones; a target without a row gets one. A line naming the campaign joins the list of runs.
The caller holds a lock on README: campaigns may end at the same time.
"""
import re
import sys

HEADER = "| target | CPU-h in all |"
RUNS = "The runs:"  # the list of runs follows this line, up to the first blank line after it


def parse_millions(text):
    match = re.match(r"([\d,.]+) M", text.strip())
    return float(match.group(1).replace(",", "")) * 1e6 if match else 0.0


def parse_hours(text):
    match = re.match(r"[\d.]+", text.strip())
    return float(match.group(0)) if match else 0.0


def grouped(number):
    return f"{int(number):,}"


def update_row(cells, fields, date):
    cpu_s, runs, cov, ft, files, size, found = (fields[1], fields[2], fields[3], fields[4],
                                               fields[5], fields[6], fields[7])
    cells[1] = f"{parse_hours(cells[1]) + int(cpu_s) / 3600:.2f}"
    cells[2] = f"{(parse_millions(cells[2]) + int(runs)) / 1e6:,.1f} M"
    cells[3] = grouped(cov) if cov.isdigit() else cells[3]
    cells[4] = grouped(ft) if ft.isdigit() else cells[4]
    if int(found) > 0:
        new = f"{found} on {date} (below)"
        cells[5] = new if cells[5] == "0" else f"{cells[5]}; {new}"
    cells[6] = grouped(files)
    cells[7] = grouped(size)
    cells[8] = date
    return cells


def main():
    readme, date, command = sys.argv[1:4]
    rows = [line.rstrip("\n").split("\t") for line in sys.stdin if line.strip()]
    lines = open(readme, encoding="utf-8").read().split("\n")
    start = next(i for i, line in enumerate(lines) if line.startswith(HEADER))
    end = start + 2
    while end < len(lines) and lines[end].startswith("|"):
        end += 1
    table = {}
    for i in range(start + 2, end):
        cells = [cell.strip() for cell in lines[i].strip("|").split("|")]
        table[cells[0]] = i
    for fields in rows:
        name = f"`{fields[0]}`"
        if name in table:
            cells = [cell.strip() for cell in lines[table[name]].strip("|").split("|")]
        else:
            cells = [name, "0", "0.0 M", "—", "—", "0", "0", "0", "—"]
            lines.insert(end, "")
            table[name] = end
            end += 1
        lines[table[name]] = "| " + " | ".join(update_row(cells, fields, date)) + " |"
    parts = []
    for fields in rows:
        part = f"`{fields[0]}` {int(fields[1]) / 3600:.2f} CPU-h, {int(fields[2]) / 1e6:,.1f} M runs"
        if int(fields[7]) > 0:
            part += f", {fields[7]} finding(s)"
        if len(fields) > 8 and fields[8]:
            part += fields[8]
        parts.append(part)
    found = sum(int(fields[7]) for fields in rows)
    entry = f"- {date}: `{command}`: " + "; ".join(parts) + \
        (". Nothing was found." if found == 0 else ". The findings are described below.")
    at = next(i for i, line in enumerate(lines) if i > end and line.startswith(RUNS)) + 1
    while at < len(lines) and lines[at] == "":
        at += 1
    while at < len(lines) and lines[at] != "":
        at += 1
    lines.insert(at, entry)
    open(readme, "w", encoding="utf-8").write("\n".join(lines))


if __name__ == "__main__":
    main()

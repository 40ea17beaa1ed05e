"""Turns the measurements of bench/run into a console table, bench/RESULTS.md and an SVG bar
chart, with the standard library only. Anything below the NOTES marker in an existing
RESULTS.md (profiles, remarks) is kept when the file is rewritten."""
import math
import time
from xml.sax.saxutils import escape

NOTES = "<!-- notes: kept when bench/run rewrites this file -->"
FLOOR_SHARE = 0.9  # ours must reach this share of the floor's throughput
WRITING_FLOOR_SHARE = 1.0  # and at least the writing floor's, which does our output's work too
FLOORS = ("floor", "writing-floor")
BYTES_PER_POINT = 16
MEMORY_ALLOWANCE_MIB = 16


def mb_per_s(row):
    return row["bytes"] / 1e6 / row["seconds"]


def fmt_rate(value):
    return f"{value:,.0f}" if value >= 100 else f"{value:,.1f}"


def by_form(rows):
    forms = {}
    for row in rows:
        forms.setdefault(row["form"], []).append(row)
    return forms


def ratio_text(ours, row):
    if ours is None or "seconds" not in ours or "seconds" not in row or row is ours:
        return ""
    return f"{row['seconds'] / ours['seconds']:.2f}×" if row["kind"] not in FLOORS else \
        f"{row['seconds'] / ours['seconds']:.2f}"


def table_lines(rows):
    header = ["form", "tool", "MB/s", "points/s", "peak MiB", "ours/floor, ours/peer"]
    lines = [header]
    for form, form_rows in by_form(rows).items():
        ours = next((r for r in form_rows if r["kind"] == "ours"), None)
        for row in form_rows:
            if "seconds" not in row:
                lines.append([form.upper(), row["tool"], "failed", "", "", row.get("failure", "")[:60]])
                continue
            lines.append([form.upper(), row["tool"], fmt_rate(mb_per_s(row)),
                          f"{row['points'] / row['seconds'] / 1e6:,.2f} M", f"{row['peak_mib']:,.1f}",
                          "" if row["kind"] == "cat" else ratio_text(ours, row)])
    return lines


def target_lines(rows, checks):
    out = []
    for form, form_rows in by_form(rows).items():
        ours = next((r for r in form_rows if r["kind"] == "ours"), None)
        if ours is None or "seconds" not in ours:
            out.append(f"{form.upper()}: quorvela-cli not measured")
            continue

        def share_of(kind, target, name):
            floor = next((r for r in form_rows if r["kind"] == kind), None)
            share = floor["seconds"] / ours["seconds"] if floor and "seconds" in floor else float("nan")
            return f"{share:.2f} of the {name} (target ≥ {target}: {'met' if share >= target else 'MISSED'})"

        limit = BYTES_PER_POINT * ours["points"] / 2**20 + MEMORY_ALLOWANCE_MIB
        form_checks = checks.get(form, {})
        same = {True: "identical to the Python peer's", False: "DIFFERENT from the Python peer's",
                None: "not compared"}[form_checks.get("peer")]
        if form_checks.get("baseline") is not None:
            same += ", " + ("identical to the baseline's" if form_checks["baseline"] else "DIFFERENT from the baseline's")
        out.append(f"{form.upper()}: throughput {share_of('floor', FLOOR_SHARE, 'floor')}, "
                   f"{share_of('writing-floor', WRITING_FLOOR_SHARE, 'writing floor')}; peak {ours['peak_mib']:.1f} MiB "
                   f"(limit {limit:.1f} MiB: {'met' if ours['peak_mib'] <= limit else 'MISSED'}); "
                   f"output {same}")
    return out


def console(lines):
    widths = [max(len(line[i]) for line in lines) for i in range(len(lines[0]))]
    return "\n".join("  ".join(cell.ljust(w) if i < 2 else cell.rjust(w) for i, (cell, w) in
                               enumerate(zip(line, widths))).rstrip() for line in lines)


def markdown(lines):
    out = ["| " + " | ".join(lines[0]) + " |", "|" + "|".join(["---", "---"] + ["---:"] * (len(lines[0]) - 2)) + "|"]
    out += ["| " + " | ".join(cell.replace("|", "\\|") for cell in line) + " |" for line in lines[1:]]
    return "\n".join(out)


def svg(rows, title):
    """Horizontal bars of MB/s on a logarithmic axis, one group per input form."""
    measured = [r for r in rows if "seconds" in r]
    if not measured:
        return '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>'
    low = 10 ** math.floor(math.log10(min(mb_per_s(r) for r in measured)))
    high = 10 ** math.ceil(math.log10(max(mb_per_s(r) for r in measured)))
    label_w, bar_w, bar_h, gap = 230, 520, 18, 4
    colours = {"ours": "#2e7d32", "floor": "#1565c0", "writing-floor": "#5c6bc0", "cat": "#9e9e9e",
               "peer": "#ef6c00", "baseline": "#81c784"}
    y = 50
    body = []
    for form, form_rows in by_form(rows).items():
        body.append(f'<text x="10" y="{y + 12}" font-weight="bold">{form.upper()}</text>')
        y += 20
        for row in form_rows:
            body.append(f'<text x="{label_w - 8}" y="{y + 13}" text-anchor="end">{escape(row["tool"])}</text>')
            if "seconds" in row:
                rate = mb_per_s(row)
                width = max(1.0, bar_w * math.log10(rate / low) / math.log10(high / low))
                body.append(f'<rect x="{label_w}" y="{y}" width="{width:.1f}" height="{bar_h}" '
                            f'fill="{colours[row["kind"]]}"/>')
                body.append(f'<text x="{label_w + width + 6:.1f}" y="{y + 13}">{fmt_rate(rate)} MB/s</text>')
            else:
                body.append(f'<text x="{label_w + 6}" y="{y + 13}" fill="#c62828">failed</text>')
            y += bar_h + gap
        y += 12
    decade = low
    axis = []
    while decade <= high * 1.0001:
        x = label_w + bar_w * math.log10(decade / low) / math.log10(high / low)
        axis.append(f'<line x1="{x:.1f}" y1="40" x2="{x:.1f}" y2="{y}" stroke="#ddd"/>')
        axis.append(f'<text x="{x:.1f}" y="{y + 16}" text-anchor="middle" fill="#555">{decade:g}</text>')
        decade *= 10
    width, height = label_w + bar_w + 130, y + 30
    return "\n".join([
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'font-family="sans-serif" font-size="12">',
        f'<rect width="{width}" height="{height}" fill="white"/>',
        f'<text x="10" y="22" font-size="14" font-weight="bold">{escape(title)}</text>',
        *axis, *body,
        f'<text x="{label_w + bar_w / 2}" y="{height - 4}" text-anchor="middle" fill="#555">'
        'MB/s, logarithmic scale, whole process, warm cache (median)</text>',
        "</svg>", ""])


def write_all(rows, checks, args, machine, elapsed):
    lines = table_lines(rows)
    targets = target_lines(rows, checks)
    size = f"{args.size_mb:g} MB" + "".join(f", {form} {mb:g} MB" for form, mb in args.sizes.items()
                                             if form in args.formats)
    title = f"Quorvela vs. the two floors, cat and GIS tools, {size} inputs"
    runs = (f"median of {args.runs} round(s) after {args.warmup} warm-up round(s), the commands of a form "
            "taking turns in each")
    notes = ""
    if args.results.exists():
        old = args.results.read_text(encoding="utf-8")
        if NOTES in old:
            notes = old[old.index(NOTES):]
    document = "\n".join([
        "# Benchmark results", "",
        f"Written by `bench/run` on {time.strftime('%Y-%m-%d %H:%M')}; {machine}.",
        f"Inputs: generated, {size} each (seed fixed). Times: {runs}; peak memory: /usr/bin/time -v. "
        "MB = 10^6 bytes; MB/s and points/s are of the input. `ours/floor` is a floor's time over ours "
        "(1.00 = as fast as reading plus fast_float; for the writing floor, as fast as that plus writing "
        "each number as a 4-byte integer in 64 KiB blocks to a truncated CE0001.INT); `ours/peer` is how "
        "many times faster we are.",
        f"Whole run: {elapsed:.0f} s.", "",
        markdown(lines), "",
        "## Targets", "",
        *[f"- {t}" for t in targets], "",
        "![chart](../docs/bench.svg)" if not args.smoke else "", "",
        notes or NOTES + "\n"])
    args.results.parent.mkdir(parents=True, exist_ok=True)
    args.results.write_text(document, encoding="utf-8")
    args.svg.parent.mkdir(parents=True, exist_ok=True)
    args.svg.write_text(svg(rows, title), encoding="utf-8")
    return console(lines) + "\n\n" + "\n".join(targets) + f"\n\nWrote {args.results} and {args.svg}"

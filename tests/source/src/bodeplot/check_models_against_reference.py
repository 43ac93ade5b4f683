#!/usr/bin/env python3
"""Compares the curves of the Bode models with independent references.

Reads the JSON written by bodeplot_reference_dump and recomputes every curve
with numpy and scipy:
- grids with numpy.logspace; the PID grid ends exactly at the given
  frequencies, the other grids exactly at 10^log10 of them;
- PID and master magnitudes with scipy.signal.freqs on the rational transfer
  function G * (D s^2 + (P + D wc) s + P wc + I) / (s + wc) (the master with
  I * 1000, D * 1e-6 and its delay e^(-j w 1e-5));
- the PID phase as the one-argument arctangent of the response's Im / Re, the
  master phase as the unwrapped angle (0 when the loop counts as off);
- the Zorf response from its rational stages through scipy.signal.freqs and
  its roll-off terms with numpy's complex exp and sqrt.
"""

import json
import math
import sys

import numpy as np
from scipy import signal

TWO_PI = 6.283185307179586
MAGNITUDE_TOLERANCE_DB = 1e-9
PHASE_TOLERANCE_DEG = 1e-9
GRID_RELATIVE_TOLERANCE = 1e-14

I1_CAPACITANCES = [4.7e-8, 2.2e-8, 1e-8, 4.7e-9, 2.2e-9, 1e-9, 5.17e-10, 2.2e-10, 1e-10, 1.2e-11]
I2_CAPACITANCES = [4.9e-7, 2.2e-7, 1e-7, 4.7e-8, 2.2e-8, 1e-8, 4.7e-9, 2.2e-9, 1e-9]
I3_CAPACITANCES = [1e-5, 3.3e-6, 1e-6, 3.3e-7, 1e-7, 3.3e-8, 1e-8]
D_CAPACITANCES = [4.7e-8, 2.2e-8, 1e-8, 4.7e-9, 2.2e-9, 1e-9, 5.17e-10, 2.67e-10, 1e-10, 4.7e-11]

REQUIRED_CASES = {
    "pid": {"integrator", "proportional", "derivative", "all_zero", "negative_gain",
            "rejected_two_points", "rejected_zero_minimum", "rejected_equal_ends", "flags_off"},
    "zorf": {"all_off", "all_on_input", "input_gain_3", "main_gain_plus_20"},
    "master": {"gain_below_threshold", "all_zero", "proportional", "integrator",
               "tiny_coefficients", "negative_gain"},
}


class Checker:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def expect(self, condition, what):
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print("FAIL: " + what)

    def close(self, label, actual, expected, tolerance):
        """Equal within tolerance; infinities of one sign and NaNs match each other."""
        a = np.asarray(actual, dtype=float)
        e = np.asarray(expected, dtype=float)
        if a.shape != e.shape:
            self.expect(False, "%s: shape %s, expected %s" % (label, a.shape, e.shape))
            return
        with np.errstate(invalid="ignore"):
            same_special = (np.isnan(a) & np.isnan(e)) | (np.isinf(a) & (a == e))
            near = np.isfinite(a) & np.isfinite(e) & (np.abs(a - e) <= tolerance)
        bad = np.flatnonzero(~(same_special | near))
        if bad.size:
            i = bad[0]
            self.expect(False, "%s: %d of %d points differ, first at %d: %r, expected %r"
                        % (label, bad.size, a.size, i, a[i], e[i]))
        else:
            self.expect(True, label)


def db(h):
    with np.errstate(divide="ignore"):
        return 20.0 * np.log10(np.abs(h))


def check_log_grid(check, label, frequencies, settings, pid):
    n = settings["pointCount"]
    f_min = settings["minFrequency"]
    f_max = settings["maxFrequency"]
    f = np.asarray(frequencies, dtype=float)
    reference = np.logspace(math.log10(f_min), math.log10(f_max), n)
    check.expect(f.size == n, "%s: %d grid points, expected %d" % (label, f.size, n))
    if f.size != n:
        return
    if pid:
        check.expect(f[0] == f_min and f[-1] == f_max,
                     "%s: grid ends %r, %r are not exactly %r, %r" % (label, f[0], f[-1], f_min, f_max))
    else:
        # 10^log10(f) in double precision: the given frequency itself for the
        # grids used here. (numpy's vectorised power may be one unit in the
        # last place off at the ends, so its end points are not the yardstick.)
        first = math.pow(10.0, math.log10(f_min))
        last = math.pow(10.0, math.log10(f_max))
        check.expect(f[0] == first and f[-1] == last,
                     "%s: grid ends %r, %r are not exactly %r, %r" % (label, f[0], f[-1], first, last))
    check.close(label + " grid", f / reference, np.ones(n), GRID_RELATIVE_TOLERANCE)


def check_pid(check, case):
    label = "pid/" + case["name"]
    settings = case["settings"]
    v = case["values"]
    n = settings["pointCount"]
    rejected = n <= 2 or settings["minFrequency"] >= settings["maxFrequency"] \
        or settings["minFrequency"] <= 0
    if rejected:
        check.expect(case["pointCount"] == 0 and case["frequencies"] is None
                     and case["magnitude"] is None and case["phase"] is None,
                     label + ": a rejected grid must have no points and no arrays")
        return
    if not settings["computeMagnitude"] and not settings["computePhase"]:
        check.expect(case["pointCount"] == n and case["frequencies"] is None
                     and case["magnitude"] is None and case["phase"] is None,
                     label + ": without flags the count stays and no array is made")
        return
    check.expect(case["pointCount"] == n, label + ": point count")
    check.expect((case["magnitude"] is not None) == settings["computeMagnitude"],
                 label + ": magnitude array present exactly when asked for")
    check.expect((case["phase"] is not None) == settings["computePhase"],
                 label + ": phase array present exactly when asked for")
    check_log_grid(check, label, case["frequencies"], settings, pid=True)

    w = np.asarray(case["frequencies"], dtype=float) * TWO_PI
    p, i, d, g, fc = v["p"], v["i"], v["d"], v["g"], v["fc"]
    wc = fc * TWO_PI
    b = [g * d, g * (p + d * wc), g * (p * wc + i)]
    a = [1.0, wc]
    _, h = signal.freqs(b, a, worN=w)

    if case["magnitude"] is not None:
        check.close(label + " magnitude", case["magnitude"], db(h), MAGNITUDE_TOLERANCE_DB)

    if case["phase"] is not None:
        e = w * w + wc * wc
        re = g * p + g * i * wc / e
        im = (g * d * e - g * i) * w / e
        with np.errstate(divide="ignore", invalid="ignore"):
            folded = np.degrees(np.arctan(im / re))
        check.close(label + " phase", case["phase"], folded, PHASE_TOLERANCE_DEG)
        # The same folding of the transfer function itself, where Re is not lost
        # in rounding.
        usable = np.abs(h.real) > 1e-6 * np.abs(h)
        if usable.any():
            check.close(label + " phase of H", np.asarray(case["phase"])[usable],
                        np.degrees(np.arctan(h.imag[usable] / h.real[usable])), 1e-6)


def zorf_response(w, v):
    s = 1j * w

    def capacitance(table, number, enabled, substitute):
        return table[number - 1] if enabled else substitute

    c1 = capacitance(I1_CAPACITANCES, v["i1"], v["i1On"], 1.0)
    c2 = capacitance(I2_CAPACITANCES, v["i2"], v["i2On"], 1.0)
    c3 = capacitance(I3_CAPACITANCES, v["i3"], v["i3On"], 1.0)
    cd1 = capacitance(D_CAPACITANCES, v["d1"], v["d1On"], 1e-15)
    cd2 = capacitance(D_CAPACITANCES, v["d2"], v["d2On"], 1e-15)

    def stage(b, a):
        return signal.freqs(b, a, worN=w)[1]

    if v["inputGain"] != 0:
        input_stage = stage([5.0], np.polymul(np.polymul([1e-27, 0, 0, 1], [1e-9, 1]), [3e-9, 1]))
    else:
        input_stage = np.ones_like(s)
    i1 = stage([12.2 * 190 * c1, 12.2], [2400 * c1, 1])
    parallel = stage([70 * 110 * c2, 70], [15000 * c2, 1]) + stage([0.5 * 770 * cd1, 0.5], [42 * cd1, 1])
    i3 = stage([24 * 1100 * c3, 24], [27000 * c3, 1])
    d2 = stage([410 * cd2, 1], [105 * cd2, 1])
    if v["d1On"] and v["d2On"]:
        roll_off = np.exp(-6.2e-9 * s) * stage(
            [1.0], np.polymul(np.polymul([3e-28, 0, 0, 1], [3e-9, 1]), [5e-9, 1]))
    elif not v["d1On"] and not v["d2On"]:
        roll_off = np.exp(-8.5e-9 * s) * (1 + 2e-5 * np.sqrt(s)) * stage(
            [1.0], np.polymul([3e-37, 0, 0, 0, 1], [2e-37, 0, 0, 0, 1]))
    else:
        roll_off = np.exp(-7e-9 * s) * stage([1.0], np.polymul([5e-37, 0, 0, 0, 1], [3.5e-9, 1]))
    gain = 10.0 ** (v["mainGain"] / 20.0)
    return 0.8 * roll_off * d2 * i3 * i1 * parallel * input_stage * gain


def check_zorf(check, case):
    label = "zorf/" + case["name"]
    settings = case["settings"]
    check.expect(case["pointCount"] == settings["pointCount"], label + ": point count")
    check_log_grid(check, label, case["frequencies"], settings, pid=False)
    w = np.asarray(case["frequencies"], dtype=float) * TWO_PI
    h = zorf_response(w, case["values"])
    check.close(label + " magnitude", case["magnitude"], db(h), MAGNITUDE_TOLERANCE_DB)
    check.close(label + " phase", case["phase"], np.degrees(np.unwrap(np.angle(h))),
                PHASE_TOLERANCE_DEG)


def check_master(check, case):
    label = "master/" + case["name"]
    settings = case["settings"]
    v = case["values"]
    check.expect(case["pointCount"] == settings["pointCount"], label + ": point count")
    check_log_grid(check, label, case["frequencies"], settings, pid=False)
    w = np.asarray(case["frequencies"], dtype=float) * TWO_PI
    p, i, d, g, fc = v["p"], v["i"], v["d"], v["g"], v["fc"]
    wc = fc * TWO_PI
    b = [g * d * 1e-6, g * (p + d * 1e-6 * wc), g * (p * wc + 1000.0 * i)]
    a = [1.0, wc]
    _, h = signal.freqs(b, a, worN=w)
    h = h * np.exp(-1j * w * 1e-5)
    check.close(label + " magnitude", case["magnitude"], db(h), MAGNITUDE_TOLERANCE_DB)
    if g < 1e-4 or (p < 1e-5 and i < 1e-5 and d < 1e-5):
        expected_phase = np.zeros(w.size)
    else:
        expected_phase = np.degrees(np.unwrap(np.angle(h)))
    check.close(label + " phase", case["phase"], expected_phase, PHASE_TOLERANCE_DEG)


def check_cross_case(check, cases):
    """Main gain +20 dB shifts the Zorf magnitude by 20 dB and keeps the phase."""
    by_name = {c["name"]: c for c in cases}
    base, louder = by_name.get("all_on_input"), by_name.get("main_gain_plus_20")
    if base and louder:
        check.close("zorf main gain shift", np.asarray(louder["magnitude"]) - np.asarray(base["magnitude"]),
                    np.full(len(base["magnitude"]), 20.0), 1e-9)
        check.close("zorf main gain phase", louder["phase"], base["phase"], 1e-9)


def main():
    if len(sys.argv) != 2:
        print("usage: check_models_against_reference.py MODELS.json")
        return 2
    with open(sys.argv[1], encoding="utf-8") as stream:
        data = json.load(stream)

    check = Checker()
    for model, required in REQUIRED_CASES.items():
        names = {c["name"] for c in data.get(model, [])}
        missing = required - names
        check.expect(not missing, "%s: cases missing: %s" % (model, ", ".join(sorted(missing))))
    for case in data["pid"]:
        check_pid(check, case)
    for case in data["zorf"]:
        check_zorf(check, case)
    for case in data["master"]:
        check_master(check, case)
    check_cross_case(check, data["zorf"])

    print("%d passed, %d failed" % (check.passed, check.failed))
    return 0 if check.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())

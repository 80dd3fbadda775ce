#!/usr/bin/env python3
"""Soak test for the plug-in through the headless host.

Writes random score files (held chords, locates backwards and forwards, transport stops,
MIDI channel changes including Off, gate and rate changes) with odd block sizes and sample
rates, plays each through zintolo-host and checks the MIDI it wrote:

  - every note-on gets exactly one note-off on its channel, and no note is struck again while
    it still sounds;
  - at every jump of the play position, no note that started before the jump still sounds
    after it;
  - nothing hangs (each run has a timeout) and the host exits cleanly.

  soak_scores.py generate --count 200 --seed 1 --out DIR
  soak_scores.py check --host zintolo-host --plugin Zintolo.vst3 DIR
  soak_scores.py run --host zintolo-host --plugin Zintolo.vst3 --count 200 --seed 1 --work DIR

Each score NAME.score comes with NAME.json holding the host options and the jump positions in
samples. Exit code 0 when every score passes, 1 otherwise; a summary of the failure kinds is
printed either way.
"""

import argparse
import collections
import concurrent.futures
import json
import math
import os
import random
import subprocess
import sys

SAMPLE_RATES = [8000, 11025, 22050, 44100, 48000, 88200, 96000, 192000, 384000]
BLOCK_SIZES = [1, 7, 31, 64, 100, 127, 256, 441, 512, 1000, 1024, 4096, 8191, 65536]
MAX_BLOCKS = 1500
def beats_text(beats):
    return ("%.3f" % beats).rstrip("0").rstrip(".")


def make_score(rng):
    """One random score: its text and host options."""
    bpm = rng.choice([40, 60, 90, 120, 133, 150, 200, 240])
    bars = rng.randint(4, 10)
    length = bars * 4
    sample_rate = rng.choice(SAMPLE_RATES)
    block = rng.choice(BLOCK_SIZES)
    # The host needs around a millisecond per block: a render of many small blocks gets a
    # larger one, except in the few short renders kept for one- and seven-sample blocks.
    if rng.random() < 0.05:
        bpm, bars, length, sample_rate, block = 240, 1, 2, 8000, rng.choice([1, 7])
    else:
        samples = (bars + 1) * 4 * 60.0 / bpm * sample_rate
        fitting = [b for b in BLOCK_SIZES if samples / b <= MAX_BLOCKS]
        if block not in fitting:
            block = rng.choice(fitting[:3])

    lines = ["bpm %d" % bpm, "length %s" % beats_text(length + 1)]
    events = []

    # Held chords: each pressed and released inside the playing part.
    t = 0.0
    while t < length - 0.75:
        root = rng.randint(40, 72)
        chord = sorted({root, root + rng.choice([3, 4]), root + 7, root + rng.choice([10, 11, 12])})
        held = rng.uniform(0.5, 6.0)
        end = min(t + held, length - 0.5)
        notes = ",".join(str(n) for n in chord)     # names like F#3 would start a comment
        events.append((t, "on %s %d" % (notes, rng.randint(30, 127))))
        events.append((end, "off %s" % notes))
        t = end + rng.choice([0.0, 0.0, 0.25, 1.0])

    # Host actions spread over the playing part.
    for _ in range(rng.randint(2, 10)):
        at = round(rng.uniform(0.25, length - 0.5), 3)
        kind = rng.random()
        if kind < 0.35:
            # A cycle back (often to a bar line) or a forward skip of more than a block.
            if rng.random() < 0.6 and at > 1.0:
                target = rng.choice([0.0, float(int(at // 4) * 4), round(rng.uniform(0.0, at - 0.5), 3)])
            else:
                # Forward by more than a block, or it is no jump but a block that ran long.
                block_beats = block / sample_rate * bpm / 60.0
                target = round(at + max(rng.uniform(4.0, 16.0), block_beats + 1.0), 3)
            events.append((at, "locate %s" % beats_text(target)))
        elif kind < 0.5:
            events.append((at, "transport stop"))
            events.append((min(at + rng.uniform(0.1, 2.0), length - 0.25), "transport start"))
        elif kind < 0.75:
            events.append((at, "set midichannel %d" % rng.choice([0, 1, 2, 3, 10, 16])))
        elif kind < 0.9:
            events.append((at, "set arpgate @%s" % rng.choice(["0", "0.05", "0.5", "1"])))
        else:
            events.append((at, "set arprate %d" % rng.randint(0, 8)))

    # Back on a channel, everything released and the transport stopped, then a tail: by the
    # end nothing may sound.
    events.append((length, "set midichannel 1"))
    events.append((length + 0.5, "transport stop"))

    events.sort(key=lambda e: e[0])
    lines += ["at %s %s" % (beats_text(at), text) for at, text in events]
    options = {"sample_rate": sample_rate, "block": block, "bpm": bpm}
    return "\n".join(lines) + "\n", options


def host_sample(beats, samples_per_beat):
    # As the host rounds: llround, halves away from zero (Python's round() takes them to even).
    return int(math.floor(beats * samples_per_beat + 0.5))


def find_jumps(text, options):
    """Samples at which the play position jumps, as the plug-in sees a jump: behind where the
    last block ended, or more than a block ahead. The host's position stands still while the
    transport is stopped, so a locate can land where the position already is."""
    samples_per_beat = options["sample_rate"] * 60.0 / options["bpm"]
    playing, position, last = True, 0, 0
    jumps = []
    for line in text.splitlines():
        words = line.split()
        if len(words) < 3 or words[0] != "at":
            continue
        now = host_sample(float(words[1]), samples_per_beat)
        if playing:
            position += now - last
        last = now
        if words[2] == "transport":
            playing = words[3] == "start"
        elif words[2] == "locate":
            target = host_sample(float(words[3]), samples_per_beat)
            if target < position or target > position + options["block"]:
                jumps.append(now)
            position = target
    return jumps


def generate(count, seed, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    rng = random.Random(seed)
    names = []
    for i in range(count):
        text, options = make_score(rng)
        name = "soak-%04d" % i
        # The host starts a block exactly at each action's time.
        options["jump_samples"] = find_jumps(text, options)
        with open(os.path.join(out_dir, name + ".score"), "w") as f:
            f.write(text)
        with open(os.path.join(out_dir, name + ".json"), "w") as f:
            json.dump(options, f)
        names.append(name)
    return names


def read_events(list_path):
    events = []
    with open(list_path) as f:
        for line in f:
            parts = line.split()
            if len(parts) < 7 or not parts[0].lstrip("-").isdigit():
                continue
            events.append((int(parts[0]), parts[3], int(parts[4]), int(parts[5]), int(parts[6])))
    return events


def check_events(events, jump_samples):
    """Returns a list of (kind, detail) problems."""
    problems = []
    sounding = {}                       # (channel, note) -> sample of its note-on
    jumps = sorted(jump_samples)
    next_jump = 0

    def check_jump(sample_now):
        nonlocal next_jump
        while next_jump < len(jumps) and jumps[next_jump] < sample_now:
            jump = jumps[next_jump]
            for (channel, note), started in sounding.items():
                if started < jump:
                    problems.append(("held across a jump",
                                     "ch %d note %d from sample %d still sounds after the jump at %d"
                                     % (channel, note, started, jump)))
            next_jump += 1

    for sample, kind, channel, note, velocity in events:
        if kind not in ("on", "off"):
            continue
        check_jump(sample)
        key = (channel, note)
        if kind == "on" and velocity > 0:
            if key in sounding:
                problems.append(("struck again while sounding", "ch %d note %d at sample %d" % (channel, note, sample)))
            sounding[key] = sample
        else:
            if key not in sounding:
                problems.append(("note-off without note-on", "ch %d note %d at sample %d" % (channel, note, sample)))
            else:
                del sounding[key]

    check_jump(float("inf"))
    for (channel, note), started in sounding.items():
        problems.append(("never released", "ch %d note %d from sample %d" % (channel, note, started)))
    return problems


def run_one(host, plugin, score_dir, name, timeout, settle_ms):
    with open(os.path.join(score_dir, name + ".json")) as f:
        options = json.load(f)
    list_path = os.path.join(score_dir, name + ".list")
    args = [host, "--plugin", plugin, "--score", os.path.join(score_dir, name + ".score"),
            "--sample-rate", str(options["sample_rate"]), "--block", str(options["block"]),
            "--settle-ms", str(settle_ms), "--list", list_path, "--quiet"]
    try:
        done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
    except subprocess.TimeoutExpired:
        return name, [("hang", "no exit within %d s" % timeout)]

    if done.returncode != 0:
        tail = done.stdout.decode("utf-8", "replace").strip().splitlines()[-3:]
        return name, [("host failed", "exit %d: %s" % (done.returncode, " | ".join(tail)))]
    if not os.path.exists(list_path):
        return name, [("host failed", "no list written")]
    return name, check_events(read_events(list_path), options["jump_samples"])


def read_known(path):
    """Score names listed one a line ('#' starts a comment): failures still open."""
    if not path:
        return set()
    with open(path) as f:
        return {line.split("#")[0].strip() for line in f} - {""}


def check(host, plugin, score_dir, names, jobs, timeout, settle_ms, verbose, known=frozenset()):
    kinds = collections.Counter()
    failed = 0
    unexpected = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(run_one, host, plugin, score_dir, n, timeout, settle_ms) for n in names]
        for future in concurrent.futures.as_completed(futures):
            name, problems = future.result()
            if not problems:
                if name in known:
                    print("%s: listed as a known failure but passes now; take it off the list" % name)
                continue
            failed += 1
            # A hang or a host error is never excused.
            if name not in known or any(k in ("hang", "host failed") for k, _ in problems):
                unexpected += 1
            elif not verbose:
                print("%s: known failure" % name)
            for kind in sorted({k for k, _ in problems}):
                kinds[kind] += 1
            shown = problems if verbose else problems[:3]
            for kind, detail in shown:
                print("%s: %s: %s" % (name, kind, detail))

    print("soak: %d of %d scores passed, %d failed as known, %d failed unexpectedly"
          % (len(names) - failed, len(names), failed - unexpected, unexpected))
    for kind, n in kinds.most_common():
        print("soak:   %-28s in %d scores" % (kind, n))
    return unexpected == 0


def score_names(score_dir):
    return sorted(f[:-6] for f in os.listdir(score_dir) if f.endswith(".score"))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)

    g = sub.add_parser("generate", help="write random scores")
    g.add_argument("--count", type=int, default=200)
    g.add_argument("--seed", type=int, default=1)
    g.add_argument("--out", required=True)

    for name in ("check", "run"):
        p = sub.add_parser(name, help="play scores through the host and check them" if name == "check"
                           else "generate, then check")
        p.add_argument("--host", required=True)
        p.add_argument("--plugin", required=True)
        p.add_argument("--jobs", type=int, default=2)
        p.add_argument("--timeout", type=int, default=120, help="seconds per score")
        p.add_argument("--settle-ms", type=int, default=5)
        p.add_argument("--verbose", action="store_true")
        p.add_argument("--known-failures", help="file of score names whose failures are still open")
        if name == "check":
            p.add_argument("dir")
        else:
            p.add_argument("--count", type=int, default=200)
            p.add_argument("--seed", type=int, default=1)
            p.add_argument("--work", required=True)

    a = parser.parse_args()
    if a.command == "generate":
        generate(a.count, a.seed, a.out)
        return 0

    if a.command == "run":
        names = generate(a.count, a.seed, a.work)
        score_dir = a.work
    else:
        score_dir = a.dir
        names = score_names(score_dir)

    ok = check(a.host, a.plugin, score_dir, names, a.jobs, a.timeout, a.settle_ms, a.verbose,
               read_known(a.known_failures))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

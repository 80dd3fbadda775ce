#!/usr/bin/env python3
"""Writes resources/SystemPresets.json, the factory presets compiled into Zintolo.

Every musical choice below is made by hand; the script only spells them out in the document
format (scene rows as 16 comma-joined integers, markers with their actions) so that grids stay
readable here:
    step / chord / root rows: "x" on, "." off
    degree rows:              "1".."8" a scale degree (8 is the octave), "." off

Run from the repository root:  python3 scripts/make_factory_presets.py
"""

import json
import pathlib

# Choice indices, named as the program shows them.
MODE = {"Up": 0, "Down": 1, "Up-Down": 2, "Down-Up": 3, "Converge": 4, "Diverge": 5, "Thirds": 6,
        "Skip": 7, "Pedal": 8, "Thumb": 9, "Spiral": 10, "Add One": 11, "Double": 12, "Stutter": 13,
        "Random": 14, "As Played": 15}
RATE = {"1/32": 0, "1/16T": 1, "1/32.": 2, "1/16": 3, "1/8T": 4, "1/16.": 5, "1/8": 6, "1/4T": 7,
        "1/8.": 8, "1/4": 9, "1/4.": 10, "1/2": 11, "1/2.": 12, "1/1": 13}
CHORD_ROW = {"Match Chord Type": 0, "Octave": 1, "Power": 2, "Triad": 3, "Triad + Bass": 4, "Open": 5,
             "Open + Bass": 6, "1st Inv": 7, "2nd Inv": 8}
BASS = {"None": 0, "Add bass": 1, "Two bass": 2, "Fifth below": 3, "Root+Fifth": 4, "Pedal": 5}
CHORD = {"Off": 0, "Root": 1, "Octave": 2, "Power": 3, "Triad": 4, "7th": 5, "Sus4": 6, "Sus2": 7,
         "9th": 8, "11th": 9}
VOICING = {"Close": 0, "Open": 1, "Drop 1": 2, "Drop 2": 3, "Drop 3": 4, "Wide": 5, "Auto": 6}
ROOT = {"Off": 0, "C": 1, "C#": 2, "D": 3, "D#": 4, "E": 5, "F": 6, "F#": 7, "G": 8, "G#": 9, "A": 10,
        "A#": 11, "B": 12}
SCALE = {"Major": 0, "Minor": 1, "Dorian": 2, "Phrygian": 3, "Lydian": 4, "Mixolydian": 5, "Locrian": 6,
         "Harm. Minor": 7, "Mel. Minor": 8, "Phryg. Dom.": 9, "Whole Tone": 10, "Penta Major": 11,
         "Penta Minor": 12, "Blues": 13}
LANE = {"off": -2, "velocity": -1, "mod": 1, "character": 70, "resonance": 71, "attack": 73,
        "cutoff": 74, "decay": 75}

# Param action kinds and the value lists they index.
PARAM = {"Input": 0, "Bass": 1, "Chord Type": 2, "Voicing": 3, "Octave": 4, "Arp On": 5, "Mode": 6,
         "Rate": 7, "Octaves": 8, "Gate": 9, "Swing": 10, "Root": 11, "Scale": 12}

OFF_ROW = "................"


def cells(text):
    assert len(text) == 16, text
    return ",".join("0" if c == "." else ("1" if c == "x" else str(int(c))) for c in text)


def lane_text(values):
    values = values if values is not None else [-1] * 16
    assert len(values) == 16 and all(-1 <= v <= 127 for v in values), values
    return ",".join(str(v) for v in values)


def scene(bass="None", chord="Triad", voicing="Close", octave=0, mode="Up", rate="1/16", octaves=1,
          gate=0.5, step="xxxxxxxxxxxxxxxx", degrees=(OFF_ROW, OFF_ROW, OFF_ROW), chord_row=OFF_ROW,
          root_row=OFF_ROW, lane=None, chord_row_type=None, free_hz=2.0, input_enabled=True,
          arp_enabled=True):
    s = {"inputEnabled": input_enabled, "bass": BASS[bass], "chordType": CHORD[chord],
         "voicing": VOICING[voicing], "octave": octave, "arpEnabled": arp_enabled, "mode": MODE[mode]}
    if chord_row_type is not None:
        s["chordRowType"] = CHORD_ROW[chord_row_type]
    s.update({"rate": RATE[rate], "freeHz": float(free_hz), "octaves": octaves, "gate": float(gate)})
    rows = list(degrees) + [chord_row, step, root_row]
    for r, text in enumerate(rows):
        s["cells_r%d" % r] = cells(text)
    s["cc_lane_0"] = lane_text(lane)
    return s


DEFAULT_SCENE = scene()


def scene_action(target, degree=0, cont=False):
    """The marker's Scene action: scene number counted from 1, degree 0..6."""
    assert 1 <= target <= 16 and 0 <= degree <= 6
    return {"action": 0, "sceneTarget": target - 1, "sceneContinue": cont, "paramKind": 2,
            "paramValue": 4, "transposeAmount": degree, "transposeUnit": 1}


def param(kind, value):
    return {"action": 1, "sceneTarget": 0, "sceneContinue": False, "paramKind": PARAM[kind],
            "paramValue": value, "transposeAmount": 0, "transposeUnit": 1}


def transpose(amount, unit="Octaves"):
    return {"action": 2, "sceneTarget": 0, "sceneContinue": False, "paramKind": 2, "paramValue": 4,
            "transposeAmount": amount, "transposeUnit": 1 if unit == "Octaves" else 0}


def gate_index(percent):
    return percent // 5 - 1


def swing_index(percent):
    return percent // 5


def markers(*bars):
    """bars: (bar number from 1, scene number, degree, extra actions...)."""
    out = []
    for slot, (bar, target, degree, *extra) in enumerate(bars):
        out.append({"slot": slot, "stepPos": (bar - 1) * 16,
                    "actions": [scene_action(target, degree)] + list(extra)})
    return out


BASE_PARAMS = {"root": 1, "scale": 1, "velocitymode": 0, "globaltranspose": 2, "synthcutoff": 920.0,
               "synthcharacter": 0.5, "synthenvamt": 0.4, "synthampdecay": 0.15, "synthspace": 0.4,
               "arplength": 3, "arpchordrowtype": 0, "arpgridlength": 15, "arpcomplex": False,
               "arpswing": 0.0, "arpcclanenumber": -2, "arparrangerenabled": False}


def params(root, scale, cutoff, character, env, decay, space, bars=4, chord_row="Match Chord Type",
           grid=16, complex_rows=True, swing=0.0, lane="off", arranger=True, velocity="Input",
           transpose_octaves=0):
    p = dict(BASE_PARAMS)
    p.update({"root": ROOT[root], "scale": SCALE[scale], "velocitymode": 0 if velocity == "Input" else 1,
              "globaltranspose": 2 - transpose_octaves, "synthcutoff": float(cutoff),
              "synthcharacter": float(character), "synthenvamt": float(env), "synthampdecay": float(decay),
              "synthspace": float(space), "arplength": bars - 1, "arpchordrowtype": CHORD_ROW[chord_row],
              "arpgridlength": grid - 1, "arpcomplex": complex_rows, "arpswing": float(swing),
              "arpcclanenumber": LANE[lane], "arparrangerenabled": arranger})
    return p


def preset(pid, name, p, scenes, marker_list):
    assert len(scenes) <= 16
    full = list(scenes) + [DEFAULT_SCENE] * (16 - len(scenes))
    return {"id": pid, "name": name, "description": "", "version": 1, "params": p, "scenes": full,
            "markers": marker_list}


def single_scene(pid, name, p, s):
    return preset(pid, name, p, [s], markers((1, 1, 0)))


# ---------------------------------------------------------------------------------------------
# The two plain presets and "ARR - Assembly", exactly as the product ships them.

LEGACY_START = [{"slot": 0, "stepPos": 0, "actions": [
    {"action": 0, "sceneTarget": 0, "sceneContinue": False, "paramKind": 0, "paramValue": 4,
     "transposeAmount": 0, "transposeUnit": 0, "actionKind": 0}]}]

DEFAULT = preset("0ea384eb", "Default", dict(BASE_PARAMS), [DEFAULT_SCENE] * 16, LEGACY_START)

EMPTY_PARAMS = dict(BASE_PARAMS, synthcharacter=0.3, synthspace=0.3)
EMPTY_SCENE = scene(step=OFF_ROW)
EMPTY = preset("e3583ce4", "Empty", EMPTY_PARAMS, [EMPTY_SCENE] * 16, LEGACY_START)


def legacy_marker(slot, step, target, degree):
    return {"slot": slot, "stepPos": step, "actions": [
        {"action": 0, "sceneTarget": target, "sceneContinue": False, "paramKind": 0, "paramValue": 4,
         "transposeAmount": degree, "transposeUnit": 0, "actionKind": 0}]}


ASSEMBLY_STEP = "xxxx..xxx..x.xxx"
# The degrees sit in the Degree row that stays visible with the extra rows hidden ("arpcomplex"
# off), filling exactly the columns where the Step row rests: a compact grid.
ASSEMBLY_DEGREES = ("................", "................", "....12...88.8...")
ASSEMBLY = preset(
    "bed9ef73", "ARR - Assembly",
    dict(BASE_PARAMS, root=3, scale=12, arplength=3, arpchordrowtype=3, arpswing=0.01, arpcclanenumber=74,
         arparrangerenabled=True, synthspace=0.5),
    [scene(bass="Add bass", chord="Power", voicing="Open", mode="Thumb", rate="1/16", octaves=1, gate=0.78,
           step=ASSEMBLY_STEP, degrees=ASSEMBLY_DEGREES,
           lane=[45, 53, 60, 127, 125, 113, 111, 101, 99, 91, 81, 77, 70, 60, 33, 47]),
     scene(bass="None", chord="Triad", voicing="Open", mode="Thumb", rate="1/16", octaves=2, gate=0.78,
           step=ASSEMBLY_STEP, degrees=ASSEMBLY_DEGREES,
           lane=[100, 92, 84, 76, 68, 60, 52, 44, 127, 110, 95, 80, 65, 50, 35, 20])],
    [legacy_marker(0, 0, 0, 0), legacy_marker(1, 16, 0, 2), legacy_marker(2, 32, 0, 3),
     legacy_marker(3, 48, 1, 5)])


# ---------------------------------------------------------------------------------------------
# Arrangements.

ARRANGEMENTS = [
    # E minor, eight bars climbing i - VI - III - VII - v; the summit opens up to three octaves.
    preset("00d9f4ad", "ARR - Mountain",
           params("E", "Minor", 1400, 0.45, 0.5, 0.3, 0.55, bars=8, chord_row="Triad + Bass", lane="velocity"),
           [scene(bass="Add bass", voicing="Open", mode="Up-Down", octaves=2, gate=0.6,
                  step="xxx.xxx.xxx.xx.x", chord_row="x...............",
                  lane=[110, 70, 85, -1, 105, 70, 85, -1, 110, 70, 85, -1, 100, 75, -1, 90]),
            scene(chord="Sus2", voicing="Wide", mode="Spiral", octaves=3, gate=0.5,
                  degrees=("8.......5.......", OFF_ROW, OFF_ROW),
                  lane=[120, 80, 90, 80, 115, 80, 90, 80, 120, 80, 90, 80, 115, 85, 95, 105]),
            scene(bass="Two bass", chord="Power", voicing="Open", mode="Pedal", rate="1/8", octaves=2, gate=0.8,
                  root_row="x.......x.......")],
           markers((1, 1, 0), (3, 1, 5), (5, 2, 2), (7, 2, 6, param("Octaves", 2)), (8, 3, 4))),

    # D major show lights: I - V - vi - IV with a filter sweep and chord flashes.
    preset("04635137", "ARR - Marquee",
           params("D", "Major", 2200, 0.35, 0.55, 0.18, 0.35, lane="cutoff"),
           [scene(bass="Add bass", mode="Up", octaves=2, gate=0.45, step="x.xxx.xxx.xxx.xx",
                  chord_row="x.......x.......",
                  lane=[40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120, 127, 110, 90, 70, 50]),
            scene(chord="7th", voicing="Drop 2", mode="Converge", octaves=1, gate=0.35,
                  root_row="x...x...x...x...",
                  lane=[127, 90, 60, 90, 127, 90, 60, 90, 127, 90, 60, 90, 127, 100, 80, 60])],
           markers((1, 1, 0), (2, 1, 4), (3, 2, 5), (4, 2, 3, param("Gate", gate_index(70))))),

    # A# dorian haze: ninth chords in slow triplets, sinking an octave at the end.
    preset("07f0cbd4", "ARR - Vaporize",
           params("A#", "Dorian", 700, 0.6, 0.25, 0.9, 0.75, grid=12, lane="velocity"),
           [scene(chord="9th", voicing="Auto", mode="Up-Down", rate="1/8T", octaves=2, gate=0.9,
                  lane=[100, 80, 70, 95, 75, 65, 90, 72, 62, 88, 70, 60, -1, -1, -1, -1]),
            scene(chord="7th", voicing="Drop 3", mode="Diverge", rate="1/4T", octaves=1, gate=1.0,
                  step="xxxxx.xxxxx.....", chord_row="x.....x.........")],
           markers((1, 1, 0), (2, 1, 3), (3, 2, 6), (4, 2, 4, transpose(-1)))),

    # G mixolydian road song: I - bVII - IV - I, open fifths and a modulation-wheel swell.
    preset("0cc8af11", "ARR - Westwards",
           params("G", "Mixolydian", 1800, 0.3, 0.35, 0.35, 0.6, bars=8, chord_row="Power", swing=0.1,
                  lane="mod"),
           [scene(bass="Root+Fifth", chord="Sus2", voicing="Open", mode="Pedal", rate="1/8", octaves=2, gate=0.7,
                  degrees=(".....5.......5..", OFF_ROW, OFF_ROW),
                  lane=[0, 16, 32, 48, 64, 80, 96, 112, 127, 112, 96, 80, 64, 48, 32, 16]),
            scene(bass="Add bass", mode="Up", octaves=2, gate=0.5, step="x.xx.xx.x.xx.xx.",
                  root_row="x.......x.......",
                  lane=[64, -1, 72, -1, 80, -1, 88, -1, 96, -1, 88, -1, 80, -1, 72, -1])],
           markers((1, 1, 0), (3, 1, 6), (5, 2, 3), (7, 2, 0, param("Octaves", 2)), (8, 1, 6))),

    # F major pentatonic drift over two bars, oars in and out.
    preset("158d003d", "ARR - Paddle",
           params("F", "Penta Major", 1100, 0.25, 0.3, 0.5, 0.6, bars=2, swing=0.15, lane="velocity"),
           [scene(mode="Converge", rate="1/8", octaves=2, gate=0.85, step="x.x.xx.xx.x.xx.x",
                  lane=[90, -1, 60, -1, 95, 70, -1, 75, 90, -1, 60, -1, 95, 70, -1, 75]),
            scene(chord="Sus2", mode="Down-Up", rate="1/8", octaves=2, gate=0.9, step="xx.x.xx.xx.x.xx.",
                  degrees=("....3.......5...", OFF_ROW, OFF_ROW))],
           markers((1, 1, 0), (2, 2, 3))),

    # A dorian, eight bars of shifting grammar: each marker changes the order or the rate.
    preset("1fcfb980", "ARR - Linguist",
           params("A", "Dorian", 1600, 0.4, 0.45, 0.2, 0.3, bars=8, chord_row="Triad", swing=0.05,
                  lane="resonance"),
           [scene(bass="Add bass", mode="Thirds", octaves=2, gate=0.4, step="xx.xxx.xx.xxx.x.",
                  lane=[20, 40, 60, 80, 100, 80, 60, 40, 20, 40, 60, 80, 100, 80, 60, 40]),
            scene(chord="7th", voicing="Drop 2", mode="Skip", rate="1/16T", gate=0.5,
                  chord_row="x...........x..."),
            scene(chord="Sus4", voicing="Open", mode="Spiral", octaves=2, gate=0.3, step="x.x.x.x.x.x.x.x.",
                  degrees=(".3...5...7...8..", OFF_ROW, OFF_ROW))],
           markers((1, 1, 0), (2, 1, 3), (3, 2, 4, param("Mode", MODE["Add One"])), (4, 2, 0),
                   (5, 3, 5), (6, 3, 1, transpose(1)), (7, 1, 3, param("Rate", RATE["1/32"])),
                   (8, 2, 4, param("Gate", gate_index(25))))),

    # D lydian, slow wing beats: I - II - V - I with long dotted eighths.
    preset("1ff13534", "ARR - Heron",
           params("D", "Lydian", 2600, 0.2, 0.3, 0.6, 0.7, chord_row="Open"),
           [scene(bass="Add bass", chord="7th", voicing="Wide", mode="Diverge", rate="1/8.", octaves=2, gate=0.75,
                  step="x.xx.xx.x.xx.xx."),
            scene(voicing="Open", mode="Up-Down", rate="1/8", octaves=3, gate=0.6,
                  degrees=("8.......5.......", OFF_ROW, OFF_ROW)),
            scene(chord="Sus2", voicing="Auto", mode="Thirds", octaves=2, gate=0.4)],
           markers((1, 1, 0), (2, 2, 1), (3, 3, 4), (4, 2, 0, param("Gate", gate_index(90))))),

    # B major pentatonic sparks high up, random order, scattered velocities.
    preset("265beda9", "ARR - Fireflies",
           params("B", "Penta Major", 5000, 0.15, 0.6, 0.12, 0.75, chord_row="Octave", lane="velocity"),
           [scene(voicing="Wide", octave=1, mode="Random", rate="1/32", octaves=2, gate=0.3,
                  step="x..x.x...x..x.x.",
                  lane=[127, 40, -1, 90, 50, 110, -1, 35, 100, -1, 60, 120, 45, -1, 85, 30]),
            scene(chord="Sus2", voicing="Open", octave=1, mode="Spiral", octaves=3, gate=0.25,
                  step="x.x..x.x.xx..x.x", degrees=("......8.......5.", OFF_ROW, OFF_ROW),
                  lane=[90, -1, 70, -1, -1, 110, -1, 60, -1, 95, 50, -1, -1, 120, -1, 40])],
           markers((1, 1, 0), (2, 2, 3), (3, 1, 4, param("Rate", RATE["1/16"])),
                   (4, 2, 0, param("Octaves", 3)))),

    # C# phrygian corridor: low pedal, the flat second leaning in.
    preset("2e825ce1", "ARR - Vestibule",
           params("C#", "Phrygian", 650, 0.55, 0.35, 0.4, 0.65, chord_row="Power"),
           [scene(bass="Pedal", chord="Power", octave=-1, mode="Pedal", rate="1/8", octaves=2, gate=0.55,
                  step="x.xx.x.xx.x.x.xx"),
            scene(bass="Fifth below", voicing="Drop 1", mode="Down", rate="1/16.", gate=0.4,
                  chord_row="x.......x.......", root_row="....x.......x...")],
           markers((1, 1, 0), (2, 1, 1), (3, 2, 0), (4, 2, 1, param("Voicing", VOICING["Wide"])))),

    # G harmonic minor: inverted sevenths, ending on the dominant seventh.
    preset("33f5f288", "ARR - Tensions",
           params("G", "Harm. Minor", 1300, 0.5, 0.5, 0.25, 0.45, lane="character"),
           [scene(bass="Add bass", chord="7th", voicing="Drop 2", mode="Up-Down", octaves=2, gate=0.5,
                  chord_row_type="1st Inv", step=".xxxxx.xxxxx.xxx", chord_row="x.....x.....x...",
                  lane=[30, 40, 50, 60, 70, 80, 90, 100, 30, 40, 50, 60, 70, 80, 90, 100]),
            scene(chord="9th", mode="Converge", rate="1/16T", gate=0.45, chord_row_type="2nd Inv",
                  chord_row="x.......x.......",
                  lane=[100, 90, 80, 70, 60, 50, 40, 30, 100, 90, 80, 70, 60, 50, 40, 30]),
            scene(bass="Two bass", voicing="Open", mode="Thumb", rate="1/8", octaves=2, gate=0.6,
                  chord_row_type="Triad + Bass", chord_row="x...............")],
           markers((1, 1, 0), (2, 2, 3), (3, 3, 5), (4, 2, 4, param("Chord Type", CHORD["7th"])))),

    # D harmonic minor, a choir-like ostinato hammering quarter-note chords.
    preset("3b4a3ee2", "ARR - Fortuna",
           params("D", "Harm. Minor", 1000, 0.65, 0.45, 0.22, 0.5, bars=8, chord_row="Triad + Bass",
                  lane="velocity"),
           [scene(bass="Two bass", gate=0.35, step="..x...x...x...x.", chord_row="x...x...x...x...",
                  root_row="x.......x.......",
                  lane=[127, -1, 80, -1, 110, -1, 80, -1, 120, -1, 80, -1, 110, -1, 90, -1]),
            scene(bass="Root+Fifth", chord="Power", voicing="Wide", mode="Stutter", octaves=2, gate=0.3,
                  lane=[127, 70, 70, 100, 70, 70, 120, 70, 70, 100, 70, 70, 127, 90, 100, 110])],
           markers((1, 1, 0), (3, 1, 6), (5, 2, 0), (7, 2, 4), (8, 2, 4, param("Rate", RATE["1/32"])))),

    # F major pastoral: I - IV - vi - V, lilting eighths.
    preset("4243ed52", "ARR - Meadows",
           params("F", "Major", 1900, 0.25, 0.3, 0.45, 0.55, swing=0.2, lane="velocity"),
           [scene(bass="Add bass", chord="Sus2", voicing="Open", mode="Up-Down", rate="1/8", octaves=2, gate=0.7,
                  degrees=("3.......5.......", OFF_ROW, OFF_ROW),
                  lane=[90, 65, 75, 60, 85, 65, 75, 60, 90, 65, 75, 60, 85, 65, 80, 70]),
            scene(voicing="Auto", mode="Thirds", rate="1/8", octaves=2, gate=0.6, step="xx.xxx.xxx.xxx.x")],
           markers((1, 1, 0), (2, 2, 3), (3, 2, 5), (4, 1, 4))),

    # A minor synth-pop: octave bass sixteenths, then the lead over i - VI - III - VII.
    preset("4ca87fc2", "ARR - Eighty-three",
           params("A", "Minor", 1500, 0.7, 0.65, 0.2, 0.35, bars=8, chord_row="Triad", lane="cutoff"),
           [scene(bass="Add bass", chord="Octave", octave=-1, gate=0.4,
                  lane=[30, 45, 60, 75, 90, 105, 120, 127, 30, 45, 60, 75, 90, 105, 120, 127]),
            scene(mode="Up-Down", octaves=2, gate=0.5, step="x.xxx.xx.xxx.xx.", chord_row="x.....x.....x...",
                  lane=[127, 100, 80, 60, 127, 100, 80, 60, 127, 100, 80, 60, 127, 100, 80, 60])],
           markers((1, 1, 0), (2, 1, 5), (3, 1, 2), (4, 1, 6), (5, 2, 0), (6, 2, 5), (7, 2, 2),
                   (8, 2, 6, transpose(1)))),

    # D# mixolydian, leaning swing that tightens and loosens between markers.
    preset("4de45321", "ARR - Italic",
           params("D#", "Mixolydian", 2000, 0.35, 0.4, 0.18, 0.3, swing=0.35, lane="decay"),
           [scene(chord="7th", voicing="Drop 3", mode="Skip", gate=0.45, step="x.xx.x.xx.xx.x.x",
                  lane=[20, 60, 100, 60, 20, 60, 100, 60, 20, 60, 100, 60, 20, 60, 100, 127]),
            scene(bass="Add bass", chord="Sus4", mode="Down-Up", octaves=2, gate=0.4, step="xx.x.xx.x.xx.x.x",
                  root_row="x...............")],
           markers((1, 1, 0), (2, 2, 6), (3, 1, 3, param("Swing", swing_index(50))),
                   (4, 2, 0, param("Swing", swing_index(25))))),

    # E harmonic minor melodrama in triplets, ending on the major dominant an octave up.
    preset("53a2f2b6", "ARR - Actress",
           params("E", "Harm. Minor", 1200, 0.45, 0.5, 0.35, 0.6, grid=12),
           [scene(bass="Add bass", voicing="Drop 2", mode="Up-Down", rate="1/8T", octaves=2, gate=0.65),
            scene(bass="Two bass", chord="7th", voicing="Open", mode="Diverge", rate="1/8T", octaves=3, gate=0.5,
                  step=".xxxxx.xxxxx....", chord_row="x.....x........."),
            scene(voicing="Wide", mode="Down", rate="1/4T", octaves=2, gate=0.8)],
           markers((1, 1, 0), (2, 1, 5), (3, 2, 3), (4, 3, 4, param("Octave", 3)))),

    # A major sunshine: I - IV - V - IV, loosening into a shuffle.
    preset("55ac0ecd", "ARR - Beach Day",
           params("A", "Major", 2800, 0.2, 0.45, 0.2, 0.4, swing=0.18, lane="velocity"),
           [scene(bass="Add bass", rate="1/8", octaves=2, gate=0.55, step="x.xx.xx.x.xx.xx.",
                  root_row="x.......x.......",
                  lane=[110, -1, 80, 95, -1, 80, 100, -1, 110, -1, 80, 95, -1, 80, 100, -1]),
            scene(chord="Sus4", voicing="Open", mode="Pedal", gate=0.4, degrees=("....5.......3...", OFF_ROW, OFF_ROW))],
           markers((1, 1, 0), (2, 1, 3), (3, 2, 4), (4, 1, 3, param("Swing", swing_index(30))))),

    # F# minor pentatonic, two bars behind closed doors; the second answers an octave up.
    preset("566bf9d7", "ARR - Enclave",
           params("F#", "Penta Minor", 750, 0.6, 0.55, 0.15, 0.25, bars=2, chord_row="Octave", lane="attack"),
           [scene(bass="Pedal", chord="Power", mode="Pedal", rate="1/16.", gate=0.35, step="x..x..x..x..x...",
                  lane=[0, -1, -1, 40, -1, -1, 0, -1, -1, 80, -1, -1, 0, -1, -1, -1]),
            scene(chord="Octave", mode="Stutter", gate=0.25, step="x.x.x.x.x.x.x.x.",
                  degrees=("...3.......5....", OFF_ROW, OFF_ROW))],
           markers((1, 1, 0), (2, 2, 2, transpose(1)))),

    # C dorian, eight bars that gather players: sparse quarters grow into a full spiral.
    preset("5bae2d26", "ARR - Gathering",
           params("C", "Dorian", 900, 0.4, 0.5, 0.3, 0.5, bars=8, swing=0.08, lane="cutoff"),
           [scene(rate="1/8", gate=0.5, step="x...x...x...x...",
                  lane=[20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68, 72, 76, 80]),
            scene(bass="Add bass", voicing="Open", mode="Up-Down", octaves=2, gate=0.5, step="x.x.x.x.x.x.x.x.",
                  chord_row="x.......x.......",
                  lane=[60, 64, 68, 72, 76, 80, 84, 88, 92, 96, 100, 104, 108, 112, 116, 120]),
            scene(bass="Two bass", chord="7th", voicing="Wide", mode="Spiral", rate="1/8", octaves=3, gate=0.45,
                  root_row="x...x...x...x...",
                  lane=[100, 105, 110, 115, 120, 125, 127, 127, 100, 105, 110, 115, 120, 125, 127, 127])],
           markers((1, 1, 0), (3, 1, 3), (5, 2, 0, param("Octaves", 1)), (6, 2, 3),
                   (7, 3, 0, param("Rate", RATE["1/16"])), (8, 3, 6, transpose(1)))),

    # B minor palindrome: mirrored rhythm, mirrored lane, a progression that turns back on itself.
    preset("5d96cf7f", "ARR - Mirror",
           params("B", "Minor", 1700, 0.5, 0.4, 0.25, 0.45, bars=5, lane="mod"),
           [scene(bass="Add bass", mode="Up-Down", octaves=2, gate=0.5, step="x.xx.xxxxxx.xx.x",
                  lane=[0, 16, 32, 48, 64, 80, 96, 112, 112, 96, 80, 64, 48, 32, 16, 0]),
            scene(bass="Add bass", mode="Down-Up", octaves=2, gate=0.5, step="x.xx.xxxxxx.xx.x",
                  degrees=("1......88......1", OFF_ROW, OFF_ROW),
                  lane=[112, 96, 80, 64, 48, 32, 16, 0, 0, 16, 32, 48, 64, 80, 96, 112])],
           markers((1, 1, 0), (2, 2, 3), (3, 1, 4), (4, 2, 3), (5, 1, 0))),
]


# ---------------------------------------------------------------------------------------------
# Single scenes (arranger off).

def scene_params(root, scale, cutoff, character, env, decay, space, **kw):
    return params(root, scale, cutoff, character, env, decay, space, arranger=False, **kw)


SCENES = [
    # E phrygian snapping low power chords, resonance bites.
    single_scene("5e6a0a2e", "SCENE - Crocodile",
                 scene_params("E", "Phrygian", 700, 0.7, 0.6, 0.12, 0.2, lane="resonance"),
                 scene(bass="Add bass", chord="Power", octave=-1, mode="Pedal", octaves=2, gate=0.3,
                       step="x.xxx.x.xx.x.xxx", chord_row="x.........x.....",
                       lane=[127, 30, 60, 30, 110, 30, 60, 30, 127, 30, 60, 30, 110, 30, 90, 60])),

    # G minor sprint: thirty-second runs over three octaves at a fixed velocity.
    single_scene("683447c1", "SCENE - Contest",
                 scene_params("G", "Minor", 2400, 0.5, 0.5, 0.1, 0.3, velocity="Fixed"),
                 scene(bass="Add bass", rate="1/32", octaves=3, gate=0.45)),

    # C major pentatonic, playful skips with dotted accents.
    single_scene("9823beb1", "SCENE - Freckles",
                 scene_params("C", "Penta Major", 3200, 0.2, 0.5, 0.15, 0.35, swing=0.12, lane="velocity"),
                 scene(voicing="Open", mode="Skip", octaves=2, gate=0.35, step="x.x.xx.x.xx.x.x.",
                       degrees=("...5.......3....", OFF_ROW, OFF_ROW),
                       lane=[100, -1, 70, -1, 110, 60, -1, 80, -1, 105, 65, -1, 90, -1, 75, -1])),

    # A minor house piano: offbeat seventh stabs over a four-to-the-floor root.
    single_scene("9a0b2361", "SCENE - Housey",
                 scene_params("A", "Minor", 2600, 0.35, 0.35, 0.2, 0.3, swing=0.22, lane="velocity"),
                 scene(bass="Add bass", chord="7th", gate=0.3, step="...x.......x...x",
                       chord_row="..x...x..x...x..", root_row="x...x...x...x...",
                       lane=[120, -1, 100, 70, 115, -1, 100, -1, 120, 95, -1, 70, 115, 95, -1, 75])),

    # F phrygian dominant, low triplet thumbs with the flat second creeping in.
    single_scene("9b9b1325", "SCENE - Menace",
                 scene_params("F", "Phryg. Dom.", 500, 0.8, 0.7, 0.25, 0.35, grid=12, lane="cutoff"),
                 scene(bass="Two bass", octave=-1, mode="Thumb", rate="1/16T", octaves=2, gate=0.4,
                       degrees=(".......2....2...", OFF_ROW, OFF_ROW),
                       lane=[20, 30, 40, 50, 60, 70, 80, 90, 60, 40, 30, 25, -1, -1, -1, -1])),

    # D dorian, warm ninths rolling in lazy eighths.
    single_scene("ad915a36", "SCENE - Olive",
                 scene_params("D", "Dorian", 1200, 0.3, 0.25, 0.6, 0.5, swing=0.15),
                 scene(chord="9th", voicing="Auto", mode="Up-Down", rate="1/8", gate=0.8, step="x.xx.x.xx.x.xx.x")),

    # C minor machine: stuttered octaves, square-wave resonance, fixed velocity.
    single_scene("aed09b82", "SCENE - Robot",
                 scene_params("C", "Minor", 1800, 0.9, 0.3, 0.08, 0.1, lane="resonance", velocity="Fixed"),
                 scene(chord="Octave", mode="Stutter", octaves=2, gate=0.2, step="xxxx.xxxx.xxxx.x",
                       lane=[127, 20, 127, 20, 127, 20, 127, 20, 127, 20, 127, 20, 127, 20, 127, 20])),

    # G# whole tone shimmer: augmented sevenths spiralling through three octaves.
    single_scene("b37523a5", "SCENE - Mirage",
                 scene_params("G#", "Whole Tone", 3500, 0.15, 0.2, 0.7, 0.8, grid=12, lane="mod"),
                 scene(chord="7th", voicing="Wide", mode="Spiral", rate="1/16T", octaves=3, gate=0.8,
                       lane=[0, 20, 40, 60, 80, 100, 120, 100, 80, 60, 40, 20, -1, -1, -1, -1])),

    # A# major, stately eighths walking in from both ends.
    single_scene("b7decc0c", "SCENE - Wellington",
                 scene_params("A#", "Major", 1600, 0.4, 0.35, 0.35, 0.45),
                 scene(bass="Add bass", voicing="Drop 3", mode="Converge", rate="1/8", octaves=2, gate=0.6,
                       step="x.xxx.xxx.xxx.xx", root_row="x.......x.......")),

    # F# minor pentatonic wriggle: tiny high runs that grow by a note each pass.
    single_scene("bfb637dd", "SCENE - Tadpole",
                 scene_params("F#", "Penta Minor", 4000, 0.25, 0.55, 0.08, 0.4, lane="velocity"),
                 scene(octave=1, mode="Add One", rate="1/32", gate=0.3, step="xxxxxx..xxxx..x.",
                       lane=[90, 70, 80, 60, 100, 75, -1, -1, 95, 70, 85, 65, -1, -1, 110, -1])),

    # D minor gallop: da-da-dum sixteenths anchored by the root on each beat.
    single_scene("c1d77cff", "SCENE - Horses",
                 scene_params("D", "Minor", 1400, 0.5, 0.5, 0.15, 0.35, swing=0.05, lane="velocity"),
                 scene(bass="Add bass", mode="Up-Down", octaves=2, gate=0.4, step="x.xxx.xxx.xxx.xx",
                       root_row="x...x...x...x...",
                       lane=[120, -1, 70, 90, 115, -1, 70, 90, 120, -1, 70, 90, 115, -1, 75, 95])),

    # A melodic minor swell: triplet waves rising and falling with the modulation lane.
    single_scene("c55a45f8", "SCENE - Tide",
                 scene_params("A", "Mel. Minor", 1300, 0.3, 0.3, 0.6, 0.7, grid=12, lane="mod"),
                 scene(voicing="Open", mode="Up-Down", rate="1/8T", octaves=2, gate=0.85,
                       lane=[10, 30, 55, 80, 100, 120, 127, 120, 100, 80, 55, 30, -1, -1, -1, -1])),

    # G mixolydian call and response: a sung motif, then the arp answers.
    single_scene("cf0c26ef", "SCENE - Calling",
                 scene_params("G", "Mixolydian", 2100, 0.3, 0.4, 0.3, 0.6),
                 scene(chord="Sus4", gate=0.55, step="........x.xx.x.x", degrees=("5..8..5.........", OFF_ROW, OFF_ROW),
                       root_row="x...............")),

    # E major anthem: pumping quarter-note chords with the arp filling between.
    single_scene("d1a6e55e", "SCENE - Populi",
                 scene_params("E", "Major", 2000, 0.45, 0.45, 0.25, 0.5, lane="velocity"),
                 scene(bass="Add bass", voicing="Open", octaves=2, gate=0.6, step=".xxx.xxx.xxx.xxx",
                       chord_row="x...x...x...x...",
                       lane=[127, 70, 85, 70, 120, 70, 85, 70, 127, 70, 85, 70, 120, 75, 90, 100])),

    # C# locrian geometry: diminished shapes in dotted eighths, a timbre staircase.
    single_scene("e6ba3ad7", "SCENE - Object",
                 scene_params("C#", "Locrian", 1000, 0.6, 0.2, 0.2, 0.2, lane="character"),
                 scene(mode="Diverge", rate="1/8.", gate=0.5, chord_row_type="Octave",
                       chord_row="x.....x.....x...",
                       lane=[0, 32, 64, 96, 127, 96, 64, 32, 0, 32, 64, 96, 127, 96, 64, 32])),

    # G major, delicate open fifths and thirds, softly accented.
    single_scene("dd4eabbd", "SCENE - Primrose",
                 scene_params("G", "Major", 3000, 0.1, 0.3, 0.4, 0.55, swing=0.1, lane="velocity"),
                 scene(chord="Sus2", voicing="Open", mode="Thirds", rate="1/8", octaves=2, gate=0.6,
                       step="xx.xx.xx.xx.xx.x",
                       lane=[80, 55, -1, 70, 50, -1, 75, 55, -1, 70, 50, -1, 80, 60, -1, 65])),

    # A# minor cascade: three octaves falling, fading as they go.
    single_scene("dd70e34d", "SCENE - Falling",
                 scene_params("A#", "Minor", 1500, 0.4, 0.4, 0.3, 0.6, lane="velocity"),
                 scene(mode="Down", octaves=3, gate=0.7,
                       lane=[120, 115, 110, 105, 100, 95, 90, 85, 80, 75, 70, 65, 60, 55, 50, 45])),
]


def main():
    presets = [DEFAULT, EMPTY, ASSEMBLY] + ARRANGEMENTS + SCENES
    ids = [p["id"] for p in presets]
    assert len(presets) == 39, len(presets)
    assert len(set(ids)) == len(ids), "duplicate ids"
    for p in presets:
        assert len(p["id"]) == 8 and all(c in "0123456789abcdef" for c in p["id"]), p["id"]
        if p["name"].startswith("ARR - "):
            assert p["params"]["arparrangerenabled"] and 2 <= len(p["markers"]) <= 8, p["name"]
            bars = p["params"]["arplength"] + 1
            assert all(m["stepPos"] % 16 == 0 and m["stepPos"] < bars * 16 for m in p["markers"]), p["name"]
        if p["name"].startswith("SCENE - "):
            assert not p["params"]["arparrangerenabled"] and len(p["markers"]) == 1, p["name"]

    out = pathlib.Path(__file__).resolve().parent.parent / "resources" / "SystemPresets.json"
    out.write_text(json.dumps({"presets": presets}, indent=2) + "\n", encoding="utf-8")
    print("wrote %d presets to %s" % (len(presets), out))


if __name__ == "__main__":
    main()

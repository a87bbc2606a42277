# A small note-score format and its synthesizer, for seamless music loops.
"""Score files (assets-src/sounds/*.score), one statement per line; a line starting with '#' is a comment:

    out music/NAME.mp3            where the loop goes
    what TEXT                     description for the file list
    tempo 120                     beats per minute
    beats 64                      length of the loop in beats; every voice must fill it exactly
    bitrate 64                    MP3 bit rate in kbit/s
    effects reverb 40 50 70       sox effects applied to the mixed loop
    voice NAME wave=W volume=V attack=A decay=D sustain=S release=R
    NAME: NOTE.BEATS NOTE.BEATS ...   notes of a voice, appended in order

A note is a pitch (C4, F#5, Bb3), a chord (C4+E4+G4), a hit (x, for the drum waves) or a rest (r),
then '.' and its length in beats (0.5, 1, 1.5, ...). NOTE*N repeats a note N times and
[ NOTE NOTE ... ]*N a group; '|' marks bar lines and is skipped. Waves: sine, triangle, square, mallet, pluck,
pad, kick, snare, hat. A note sounds for its length plus the release; what rings past the end of
the loop wraps around to its start, so the loop is seamless.
"""
import math
import struct
import wave

from .svg import SourceError

NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
WAVES = ("sine", "triangle", "square", "mallet", "pluck", "pad", "kick", "snare", "hat")


class Voice:
    def __init__(self, name, options):
        self.name = name
        self.wave = options.get("wave", "sine")
        self.volume = float(options.get("volume", 0.3))
        self.attack = float(options.get("attack", 0.005))
        self.decay = float(options.get("decay", 0.1))
        self.sustain = float(options.get("sustain", 0.7))
        self.release = float(options.get("release", 0.1))
        self.notes = []


class Score:
    def __init__(self):
        self.out = ""
        self.what = ""
        self.tempo = 120.0
        self.beats = 0.0
        self.bitrate = 64
        self.effects = ""
        self.voices = {}


def frequency(pitch, where):
    name, rest = pitch[0].upper(), pitch[1:]
    if name not in NOTE_INDEX or not rest:
        raise SourceError("%s: bad pitch %r" % (where, pitch))
    semitone = NOTE_INDEX[name]
    while rest and rest[0] in "#b":
        semitone += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    try:
        octave = int(rest)
    except ValueError:
        raise SourceError("%s: bad pitch %r" % (where, pitch))
    midi = 12 * (octave + 1) + semitone
    return 440.0 * 2 ** ((midi - 69) / 12)


def parse(path, where):
    score = Score()
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, raw in enumerate(lines, start=1):
        here = "%s:%d" % (where, number)
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        word, _, rest = line.partition(" ")
        rest = rest.strip()
        try:
            if word == "out":
                score.out = rest
            elif word == "what":
                score.what = rest
            elif word == "tempo":
                score.tempo = float(rest)
            elif word == "beats":
                score.beats = float(rest)
            elif word == "bitrate":
                score.bitrate = int(rest)
            elif word == "effects":
                score.effects = rest
            elif word == "voice":
                name, *opts = rest.split()
                options = dict(o.split("=", 1) for o in opts)
                voice = Voice(name, options)
                if voice.wave not in WAVES:
                    raise SourceError("%s: unknown wave %r" % (here, voice.wave))
                score.voices[name] = voice
            elif word.endswith(":") and word[:-1] in score.voices:
                voice = score.voices[word[:-1]]
                for token in _expand(rest.split(), here):
                    pitch, dot, length = token.partition(".")
                    if not dot:
                        raise SourceError("%s: note %r has no length" % (here, token))
                    beats = float(length)
                    if pitch == "r":
                        freqs = []
                    elif pitch == "x":
                        freqs = [0.0]
                    else:
                        freqs = [frequency(p, here) for p in pitch.split("+")]
                    voice.notes.append((freqs, beats))
            else:
                raise SourceError("%s: cannot read %r" % (here, line))
        except ValueError as e:
            raise SourceError("%s: %s" % (here, e))
    if not score.out or score.beats <= 0:
        raise SourceError("%s: needs 'out' and 'beats'" % where)
    for voice in score.voices.values():
        total = sum(b for _, b in voice.notes)
        if abs(total - score.beats) > 1e-6:
            raise SourceError("%s: voice %s lasts %g beats, the loop %g" % (where, voice.name, total, score.beats))
    return score


def _repeat(token, here):
    body, star, count = token.rpartition("*")
    if not star:
        return token, 1
    if not count.isdigit() or int(count) < 1:
        raise SourceError("%s: bad repeat %r" % (here, token))
    return body, int(count)


def _expand(tokens, here):
    """Tokens with bar lines dropped and NOTE*N and [ ... ]*N repeats written out."""
    out = []
    group = None
    for token in tokens:
        if token == "|":
            continue
        if token == "[":
            if group is not None:
                raise SourceError("%s: groups do not nest" % here)
            group = []
        elif token.startswith("]"):
            if group is None:
                raise SourceError("%s: ']' without '['" % here)
            _, count = _repeat(token, here) if token != "]" else ("", 1)
            out += group * count
            group = None
        else:
            body, count = _repeat(token, here)
            (group if group is not None else out).extend([body] * count)
    if group is not None:
        raise SourceError("%s: '[' without ']'" % here)
    return out


class Noise:
    """Fixed-seed linear congruential noise, so every build hears the same hiss."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def _envelope(voice, t, held):
    if t < voice.attack:
        level = t / voice.attack
    elif t < voice.attack + voice.decay:
        level = 1 - (1 - voice.sustain) * (t - voice.attack) / voice.decay
    else:
        level = voice.sustain
    if t > held:
        level *= max(0.0, 1 - (t - held) / voice.release) if voice.release > 0 else 0.0
    return level


def _tone(voice, f, seconds, held, rate, noise):
    """Samples of one note before the envelope of its voice is applied."""
    n = int(seconds * rate)
    two_pi = 2 * math.pi
    out = [0.0] * n
    w = voice.wave
    if w == "pluck":
        period = max(2, int(round(rate / f)))
        ring = [noise.next() for _ in range(period)]
        for _ in range(2):
            # A softened burst gives a warmer, less scratchy pluck.
            ring = [(ring[i - 1] + 2 * ring[i] + ring[(i + 1) % period]) / 4 for i in range(period)]
        for i in range(n):
            j = i % period
            nxt = ring[(i + 1) % period]
            out[i] = ring[j]
            ring[j] = 0.497 * (ring[j] + nxt)
        return out
    for i in range(n):
        t = i / rate
        if w == "sine":
            v = math.sin(two_pi * f * t)
        elif w == "triangle":
            p = (f * t) % 1.0
            v = 4 * p - 1 if p < 0.5 else 3 - 4 * p
        elif w == "square":
            v = sum(math.sin(two_pi * f * h * t) / h for h in (1, 3, 5, 7)) * 0.8
        elif w == "mallet":
            v = math.sin(two_pi * f * t) + 0.3 * math.sin(two_pi * 4 * f * t) * math.exp(-t * 30)
            v *= math.exp(-t * 5)
        elif w == "pad":
            v = (math.sin(two_pi * f * t) + 0.4 * math.sin(two_pi * 2.003 * f * t)
                 + 0.2 * math.sin(two_pi * 3.01 * f * t)) * 0.6
        elif w == "kick":
            phase = two_pi * (45 * t + 75 * (1 - math.exp(-t * 30)) / 30)
            v = math.sin(phase) * math.exp(-t * 9)
        elif w == "snare":
            v = (0.7 * noise.next() + 0.3 * math.sin(two_pi * 190 * t)) * math.exp(-t * 18)
        else:
            v = noise.next() * math.exp(-t * 60)
        out[i] = v
    if w == "hat":
        out = [out[i] - out[i - 1] if i else out[0] for i in range(n)]
    return out


def render_twice(score, path, rate):
    """Writes two copies of the loop as 16-bit mono WAV; returns the loop's length in samples."""
    beat = 60.0 / score.tempo
    total = int(round(score.beats * beat * rate))
    mix = [0.0] * total
    noise = Noise(20240611)
    for voice in score.voices.values():
        start = 0.0
        for freqs, beats in voice.notes:
            held = beats * beat
            for f in freqs:
                length = held + voice.release
                tone = _tone(voice, f, length, held, rate, noise)
                first = int(round(start * rate))
                for i, v in enumerate(tone):
                    mix[(first + i) % total] += v * _envelope(voice, i / rate, held) * voice.volume
            start += held
    peak = max(1e-9, max(abs(v) for v in mix))
    gain = min(1.0, 0.89 / peak)
    frames = struct.pack("<%dh" % total, *(int(round(v * gain * 32767)) for v in mix))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(frames + frames)
    return total

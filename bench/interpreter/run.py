#!/usr/bin/env python3
"""Runs the interpreter benchmark side by side with python3 and lua5.4 doing the same work.

    bench/interpreter/setup.sh                      # once: installs lua5.4
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLARKWHEEL_BUILD_BENCH=ON
    cmake --build build/bench --target interpreter_script_bench
    python3 bench/interpreter/run.py build/bench/bin/interpreter_script_bench

For every workload it prints the time per iteration of each language, the ratio of Larkwheel's time
to each peer's, and each process's peak resident memory. Every process times its own work, so
start-up costs are left out; the parse workload times the parse (Larkwheel's includes its check
pass) and runs nothing.
"""

import os
import re
import subprocess
import sys
import tempfile


def counting_loop(n):
    return {
        "larkwheel": f"$i = 0\r\n$sum = 0\r\nWhile ($i < {n}) {{\r\n  $i = $i + 1\r\n  $sum = $sum + $i * 2\r\n}}\r\n",
        "python": f"i = 0\nsum_ = 0\nwhile i < {n}:\n    i = i + 1\n    sum_ = sum_ + i * 2\n",
        "lua": f"local i = 0\nlocal sum = 0\nwhile i < {n} do\n  i = i + 1\n  sum = sum + i * 2\nend\n",
    }


def string_building(n):
    return {
        "larkwheel": f"$s = \"\"\r\n$i = 0\r\nWhile ($i < {n}) {{\r\n  $s = $s + \"x\"\r\n  $i = $i + 1\r\n}}\r\n",
        "python": f"s = ''\ni = 0\nwhile i < {n}:\n    s = s + 'x'\n    i = i + 1\n",
        "lua": f"local s = ''\nlocal i = 0\nwhile i < {n} do\n  s = s .. 'x'\n  i = i + 1\nend\n",
    }


def foreach_strings(n):
    return {
        "larkwheel": f"$list = Bench.MakeList({n})\r\n$hits = 0\r\nForEach ($s In $list) {{\r\n"
        "  If ($s == \"item500\") { $hits = $hits + 1 }\r\n}\r\n",
        "python": f"lst = ['item' + str(k) for k in range({n})]\nhits = 0\n"
        "for s in lst:\n    if s == 'item500':\n        hits = hits + 1\n",
        "lua": f"local lst = {{}}\nfor k = 0, {n} - 1 do lst[#lst + 1] = 'item' .. k end\nlocal hits = 0\n"
        "for _, s in ipairs(lst) do\n  if s == 'item500' then hits = hits + 1 end\nend\n",
    }


def parse_lines(n):
    lark = ["$a = 0", "$b = 0", "$s = \"\"", "$t = 0"]
    py = ["a, b, s, t = 0, 0, '', 0"]
    lua = ["a, b, s, t = 0, 0, '', 0"]
    for k in range(n):
        if k % 4 == 0:
            lark.append(f"$a = $a + {k} * 2")
            py.append(f"a = a + {k} * 2")
            lua.append(f"a = a + {k} * 2")
        elif k % 4 == 1:
            lark.append(f"$s = \"line {k}\" + $s")
            py.append(f"s = 'line {k}' + s")
            lua.append(f"s = 'line {k}' .. s")
        elif k % 4 == 2:
            lark.append(f"If ($a > {k}) {{ $b = $b + 1 }}")
            py.append(f"if a > {k}: b = b + 1")
            lua.append(f"if a > {k} then b = b + 1 end")
        else:
            lark.append(f"$t = ({k} + $b) / 2 // comment")
            py.append(f"t = ({k} + b) / 2  # comment")
            lua.append(f"t = ({k} + b) / 2 -- comment")
    # All three texts are parsed only; the variables are set first so that Larkwheel's check passes.
    return {"larkwheel": "\r\n".join(lark), "python": "\n".join(py), "lua": "\n".join(lua)}


# Every program prints its own peak resident memory (VmHWM, KiB) when its work is done.
PYTHON_PEAK = ("for line in open('/proc/self/status'):\n"
               "    if line.startswith('VmHWM:'):\n        print('peak_kib=' + line.split()[1])\n")
LUA_PEAK = ("for line in io.lines('/proc/self/status') do\n"
            "  local kib = line:match('^VmHWM:%s*(%d+)')\n  if kib then print('peak_kib=' .. kib) end\nend\n")


# Each peer program times its work between two marks and prints the nanoseconds.
def python_timed(body, parse_only):
    if parse_only:
        return ("import time\nsrc = " + repr(body) + "\nt = time.perf_counter_ns()\n"
                "compile(src, 'bench', 'exec')\nprint('run_ns=%d' % (time.perf_counter_ns() - t))\n" + PYTHON_PEAK)
    return ("import time\ndef work():\n" + "".join("    " + line + "\n" for line in body.splitlines()) +
            "t = time.perf_counter_ns()\nwork()\nprint('run_ns=%d' % (time.perf_counter_ns() - t))\n" + PYTHON_PEAK)


def lua_timed(body, parse_only):
    if parse_only:
        return ("local src = [==[" + body + "]==]\nlocal t = os.clock()\nassert(load(src))\n"
                "print(string.format('run_ns=%.0f', (os.clock() - t) * 1e9))\n" + LUA_PEAK)
    return ("local function work()\n" + body + "\nend\nlocal t = os.clock()\nwork()\n"
            "print(string.format('run_ns=%.0f', (os.clock() - t) * 1e9))\n" + LUA_PEAK)


def run(command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{command[0]} failed: {done.stderr.strip()}")
    figures = dict((key, int(value)) for key, value in re.findall(r"(\w+)=(\d+)", done.stdout))
    return figures, figures["peak_kib"]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bench = sys.argv[1]
    workloads = [
        ("While loop with arithmetic", 10**6, counting_loop(10**6), False),
        ("While loop with arithmetic", 10**7, counting_loop(10**7), False),
        ("String building by +", 10**5, string_building(10**5), False),
        ("ForEach over strings with ==", 10**5, foreach_strings(10**5), False),
        ("Parse a script (per line)", 10**4, parse_lines(10**4), True),
    ]
    print(f"{'workload':34} {'n':>9} {'larkwheel':>13} {'python3':>13} {'lua5.4':>13} "
          f"{'x py':>6} {'x lua':>6}   peak KiB (lw / py / lua)")
    with tempfile.TemporaryDirectory() as folder:
        for name, n, sources, parse_only in workloads:
            paths = {}
            for language, text in (("larkwheel", sources["larkwheel"]),
                                   ("python", python_timed(sources["python"], parse_only)),
                                   ("lua", lua_timed(sources["lua"], parse_only))):
                paths[language] = os.path.join(folder, language + ".src")
                with open(paths[language], "w", encoding="utf-8") as out:
                    out.write(text)
            lark, lark_kib = run([bench, paths["larkwheel"]])
            py, py_kib = run([sys.executable, paths["python"]])
            lua, lua_kib = run(["lua5.4", paths["lua"]])
            lark_ns = (lark["parse_ns"] if parse_only else lark["run_ns"]) / n
            py_ns = py["run_ns"] / n
            lua_ns = lua["run_ns"] / n
            print(f"{name:34} {n:>9} {lark_ns:>10.1f} ns {py_ns:>10.1f} ns {lua_ns:>10.1f} ns "
                  f"{lark_ns / py_ns:>6.2f} {lark_ns / lua_ns:>6.2f}   {lark_kib} / {py_kib} / {lua_kib}")


if __name__ == "__main__":
    main()

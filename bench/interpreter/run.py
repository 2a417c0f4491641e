#!/usr/bin/env python3
"""Runs the interpreter benchmark side by side with python3 and lua5.4 doing the same work.

    bench/interpreter/setup.sh                      # once: installs lua5.4
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLARKWHEEL_BUILD_BENCH=ON
    cmake --build build/bench --target interpreter_script_bench
    python3 bench/interpreter/run.py build/bench/bin/interpreter_script_bench [--long-lines | --and-line | --whole | --job]

For every workload it prints the time per iteration of each language, the ratio of Larkwheel's time
to each peer's, and each process's peak resident memory. Every process times its own work, so
start-up costs are left out; the parse workload times the parse (Larkwheel's includes its check
pass) and runs nothing. Every other workload leaves its answer in `result` and the driver stops
with an error when a language's answer is not the expected one. The call workload runs twice,
with and without the helper log's entry per built-in call, to show what the entry costs. Lua has
no XML reader, so the XML walk is compared with python3 only.

The row of one line of 5 000 terms joined by "and" is followed by two rows that say what each side
does with its compile and without it. Larkwheel compiles a line into its steps at its first run, so
its first row's time (the first run, after the parse and check) includes that compile while
CPython's leaves out the compile of its function. "with compile" gives Larkwheel's parse, check
and first run against CPython's `compile()` of the source and the run of the code it made (and
Lua's `load()` and run); "compiled" gives Larkwheel's second run of the same parsed script (its
lines' steps already made) against the run of CPython's and Lua's compiled code. --and-line runs
only these three rows.

Then come single lines of 10^4, 10^5 and 10^6 terms (Larkwheel alone: CPython's compiler gives up
on such a line with a RecursionError): the parse with its check and the run per term, the peak
memory, and how many times as long the line took as the one of a tenth of its terms (10 when the
time is linear in the length of the line). --long-lines runs only these.

Last come whole processes, each side started as a user would start it on the same work (--whole
runs only these): a script of 10 000 ordinary lines parsed, checked and run by Larkwheel against
CPython compiling and running the same lines, and a ForEach over the words of a text read from a
file and split. Each row gives the wall time of the whole process (the least of five runs, so that
a busy machine shows less) and its peak resident memory, with Larkwheel's over CPython's; the
Larkwheel process also says how long its parse with the check and its run took.

--job runs the split row as a scheduled run runs a script: the Larkwheel script is handed to the job
program (`larkwheel-job`, from the folder of the bench program), at 10^5 and 10^6 words, against
/usr/bin/python3 (Debian's CPython) on the same text. Each side is started by GNU time
(/usr/bin/time, Debian's package "time"), which reports the peak resident memory of the process it
ran: a process started from this driver would carry the driver's own peak in its figure, which the
kernel keeps across exec. The wall time is the least of five runs; the job program's outcome must
be "Succeeded", and its script shows the result in a message box, which the job program writes to
standard error.
"""

import os
import re
import subprocess
import sys
import tempfile
import time


# Every workload leaves its answer in `result` ($result in Larkwheel); the driver checks it against
# the expected value, so that no language can skip the work.
def counting_loop(n):
    return {
        "larkwheel": f"$i = 0\r\n$result = 0\r\nWhile ($i < {n}) {{\r\n  $i = $i + 1\r\n"
        "  $result = $result + $i * 2\r\n}\r\n",
        "python": f"i = 0\nresult = 0\nwhile i < {n}:\n    i = i + 1\n    result = result + i * 2\n",
        "lua": f"local i = 0\nlocal result = 0\nwhile i < {n} do\n  i = i + 1\n  result = result + i * 2\nend\n",
    }, str(n * (n + 1))


def string_building(n):
    return {
        "larkwheel": f"$s = \"\"\r\n$i = 0\r\nWhile ($i < {n}) {{\r\n  $s = $s + \"x\"\r\n  $i = $i + 1\r\n}}\r\n"
        "$result = String.Length($s)\r\n",
        "python": f"s = ''\ni = 0\nwhile i < {n}:\n    s = s + 'x'\n    i = i + 1\nresult = len(s)\n",
        "lua": f"local s = ''\nlocal i = 0\nwhile i < {n} do\n  s = s .. 'x'\n  i = i + 1\nend\nlocal result = #s\n",
    }, str(n)


def foreach_strings(n):
    return {
        "larkwheel": f"$list = Bench.MakeList({n})\r\n$result = 0\r\nForEach ($s In $list) {{\r\n"
        "  If ($s == \"item500\") { $result = $result + 1 }\r\n}\r\n",
        "python": f"lst = ['item' + str(k) for k in range({n})]\nresult = 0\n"
        "for s in lst:\n    if s == 'item500':\n        result = result + 1\n",
        "lua": f"local lst = {{}}\nfor k = 0, {n} - 1 do lst[#lst + 1] = 'item' .. k end\nlocal result = 0\n"
        "for _, s in ipairs(lst) do\n  if s == 'item500' then result = result + 1 end\nend\n",
    }, "1"


def function_calls(n):
    # Two built-in calls per pass; each call of a Larkwheel built-in also writes a helper log entry.
    return {
        "larkwheel": f"$i = 0\r\n$result = 0\r\nWhile ($i < {n}) {{\r\n"
        "  $result = $result + String.Length(\"abcdef\")\r\n"
        "  If (String.Contains(\"abcdef\", \"cd\")) { $result = $result + 1 }\r\n"
        "  $i = $i + 1\r\n}\r\n",
        "python": f"i = 0\nresult = 0\nwhile i < {n}:\n    result = result + len('abcdef')\n"
        "    if 'cd' in 'abcdef':\n        result = result + 1\n    i = i + 1\n",
        "lua": f"local i = 0\nlocal result = 0\nwhile i < {n} do\n  result = result + string.len('abcdef')\n"
        "  if string.find('abcdef', 'cd', 1, true) then result = result + 1 end\n  i = i + 1\nend\n",
    }, str(7 * n)


def xml_walk(n, path):
    # The document is read from a file by each language; lua has no XML reader of its own.
    return {
        "larkwheel": f"$doc = Xml.OpenXmlDocument(\"{path}\")\r\n$root = Xml.GetRootNode($doc)\r\n"
        "$result = 0\r\nForEach ($node In Xml.SelectNodes($root, \"r/n\")) {\r\n"
        "  $result = $result + String.Length(Xml.GetAttribute($node, \"v\"))\r\n}\r\n"
        "Xml.DestroyXmlDocument($doc)\r\n",
        "python": f"import xml.etree.ElementTree as ET\nroot = ET.parse({path!r}).getroot()\nresult = 0\n"
        "for node in root.findall('n'):\n    result = result + len(node.get('v'))\n",
        "lua": None,
    }, str(sum(len(f"v{k}") for k in range(n)))


def and_line(n):
    # One statement of n terms joined by "and"; the time is per term.
    return {
        "larkwheel": "$t = true\r\n$result = (" + " and ".join(["$t"] * n) + ")\r\n",
        "python": "t = True\nresult = (" + " and ".join(["t"] * n) + ")\nresult = str(result).lower()\n",
        "lua": "local t = true\nlocal result = (" + " and ".join(["t"] * n) + ")\nresult = tostring(result)\n",
    }, "true"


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
    return {"larkwheel": "\r\n".join(lark), "python": "\n".join(py), "lua": "\n".join(lua)}, None


# One statement of n terms whose operators take turns ("*" before "+" and "-"), one of n texts
# and numbers joined by "+" and one of n variables joined by "and"; the expected results are worked
# out here.
def long_arithmetic_line(n):
    operators = ["+", "*", "-", "+", "*", "*", "-"]
    terms = ["3"]
    total, product = 0, 3
    for k in range(1, n):
        op, operand = operators[k % 7], k % 9 + 1
        terms += [op, str(operand)]
        if op == "*":
            product *= operand
        else:
            total, product = total + product, (-operand if op == "-" else operand)
    return "$result = " + " ".join(terms) + "\r\n", str(total + product)


def long_text_line(n):
    terms = ['"t"' if k % 3 != 2 else str(k % 10) for k in range(n)]
    return "$s = " + " + ".join(terms) + "\r\n$result = String.Length($s)\r\n", str(n)


def long_and_line(n):
    return and_line(n)[0]["larkwheel"], "true"


def long_lines(bench, folder):
    print(f"\n{'one line of n terms':34} {'n':>9} {'parse+check':>14} {'run':>13} {'peak MiB':>9} "
          f"{'x time of n/10':>15}")
    for name, make in (("arithmetic (+ - * by priority)", long_arithmetic_line),
                       ("texts and numbers joined by +", long_text_line),
                       ("variables joined by and", long_and_line)):
        previous = None
        for n in (10**4, 10**5, 10**6):
            text, expected = make(n)
            path = os.path.join(folder, "line.src")
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
            lark = run([bench, path, "--no-trace"], expected)
            total = lark["parse_ns"] + lark["run_ns"]
            growth = f"{total / previous:>15.1f}" if previous else f"{'-':>15}"
            print(f"{name:34} {n:>9} {lark['parse_ns'] / n:>8.0f} ns/t {lark['run_ns'] / n:>7.0f} ns/t "
                  f"{lark['peak_kib'] / 1024:>9.0f} {growth}", flush=True)
            previous = total


# Every program prints its own peak resident memory (VmHWM, KiB) when its work is done.
PYTHON_PEAK = ("for line in open('/proc/self/status'):\n"
               "    if line.startswith('VmHWM:'):\n        print('peak_kib=' + line.split()[1])\n")
LUA_PEAK = ("for line in io.lines('/proc/self/status') do\n"
            "  local kib = line:match('^VmHWM:%s*(%d+)')\n  if kib then print('peak_kib=' .. kib) end\nend\n")


# Each peer program times its work between two marks and prints the nanoseconds and its result.
def python_timed(body, parse_only):
    if parse_only:
        return ("import time\nsrc = " + repr(body) + "\nt = time.perf_counter_ns()\n"
                "compile(src, 'bench', 'exec')\nprint('run_ns=%d' % (time.perf_counter_ns() - t))\n" + PYTHON_PEAK)
    return ("import time\ndef work():\n" + "".join("    " + line + "\n" for line in body.splitlines()) +
            "    return result\nt = time.perf_counter_ns()\nresult = work()\n"
            "print('run_ns=%d' % (time.perf_counter_ns() - t))\nprint('result=%s' % result)\n" + PYTHON_PEAK)


# The peer programs of a workload whose compile is timed apart: the compile of the source (the
# function that does the work) and the run of the code it made, each between two marks.
def python_compiled(body):
    source = "def work():\n" + "".join("    " + line + "\n" for line in body.splitlines()) + "    return result\n"
    return ("import time\nsrc = " + repr(source) + "\nt = time.perf_counter_ns()\n"
            "code = compile(src, 'bench', 'exec')\nc = time.perf_counter_ns()\nspace = {}\n"
            "exec(code, space)\nresult = space['work']()\ne = time.perf_counter_ns()\n"
            "print('compile_ns=%d run_ns=%d' % (c - t, e - c))\nprint('result=%s' % result)\n" + PYTHON_PEAK)


def lua_compiled(body):
    return ("local src = [==[" + body + "\nreturn result\n]==]\nlocal t = os.clock()\n"
            "local work = assert(load(src))\nlocal c = os.clock()\nlocal result = work()\nlocal e = os.clock()\n"
            "print(string.format('compile_ns=%.0f run_ns=%.0f', (c - t) * 1e9, (e - c) * 1e9))\n"
            "print('result=' .. tostring(result))\n" + LUA_PEAK)


def lua_timed(body, parse_only):
    if parse_only:
        return ("local src = [==[" + body + "]==]\nlocal t = os.clock()\nassert(load(src))\n"
                "print(string.format('run_ns=%.0f', (os.clock() - t) * 1e9))\n" + LUA_PEAK)
    return ("local function work()\n" + body + "\nreturn result\nend\nlocal t = os.clock()\nlocal result = work()\n"
            "print(string.format('run_ns=%.0f', (os.clock() - t) * 1e9))\n"
            "print('result=' .. string.format(math.type(result) == 'float' and '%.0f' or '%s', result))\n"
            + LUA_PEAK)


def run(command, expected):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{command[0]} failed: {done.stderr.strip()}")
    figures = dict((key, int(value)) for key, value in re.findall(r"(\w+)=(\d+)", done.stdout))
    result = re.search(r"^result=(.*)$", done.stdout, re.M)
    if expected is not None and (result is None or result.group(1) != expected):
        got = result.group(1) if result else "nothing"
        raise RuntimeError(f"{command[0]} gave {got} where {expected} was expected")
    return figures


# The rows of a workload timed with its compile and without it (see the docstring).
COMPILE_SPLIT = "Line of 5000 terms joined by and"


def compile_rows(bench, folder, n, sources, expected, options):
    paths = {}
    for language, text in (("larkwheel", sources["larkwheel"]), ("python", python_compiled(sources["python"])),
                           ("lua", lua_compiled(sources["lua"]))):
        paths[language] = os.path.join(folder, language + "-compiled.src")
        with open(paths[language], "w", encoding="utf-8") as out:
            out.write(text)
    lark = run([bench, paths["larkwheel"], "--run-twice"] + options, expected)
    py = run([sys.executable, paths["python"]], expected)
    lua = run(["lua5.4", paths["lua"]], expected)
    rows = (("  with compile: lw parse+check+run", lark["parse_ns"] + lark["run_ns"],
             py["compile_ns"] + py["run_ns"], lua["compile_ns"] + lua["run_ns"]),
            ("  compiled: lw 2nd run, peers' run", lark["run2_ns"], py["run_ns"], lua["run_ns"]))
    for name, lark_ns, py_ns, lua_ns in rows:
        lark_ns, py_ns, lua_ns = lark_ns / n, py_ns / n, lua_ns / n
        print(f"{name:34} {n:>9} {lark_ns:>10.1f} ns {py_ns:>10.1f} ns {lua_ns:>10.1f} ns "
              f"{lark_ns / py_ns:>6.2f} {lark_ns / lua_ns:>6.2f}   {lark['peak_kib']} / {py['peak_kib']} / "
              f"{lua['peak_kib']}", flush=True)


# The whole-process rows (see the docstring): a script of n ordinary lines, run to its end.
def ordinary_lines(n):
    sources, _ = parse_lines(n)
    return {"larkwheel": sources["larkwheel"] + "\r\n$result = $a\r\n",
            "python": sources["python"] + "\nresult = a\nprint('result=%s' % result)\n" + PYTHON_PEAK}, \
        str(sum(k * 2 for k in range(0, n, 4)))


def split_words(n, path):
    with open(path, "w", encoding="utf-8") as out:
        out.write(" ".join(f"w{k}" for k in range(n)))
    return {"larkwheel": f"$text = File.ReadUTF8(\"{path}\")\r\n$words = String.Split($text, \" \")\r\n"
            "$result = 0\r\nForEach ($w In $words) {\r\n  If ($w == \"w500\") { $result = $result + 1 }\r\n}\r\n",
            "python": f"text = open({path!r}, encoding='utf-8').read()\nwords = text.split(' ')\nresult = 0\n"
            "for w in words:\n    if w == 'w500':\n        result = result + 1\nprint('result=%s' % result)\n"
            + PYTHON_PEAK}, "1"


def whole_run(command, expected, times=5):
    best = None
    for _ in range(times):
        start = time.perf_counter_ns()
        figures = run(command, expected)
        figures["wall_ns"] = time.perf_counter_ns() - start
        if best is None or figures["wall_ns"] < best["wall_ns"]:
            best = figures
    return best


def whole_processes(bench, folder):
    print(f"\n{'whole process':40} {'n':>7} {'larkwheel':>10} {'python3':>10} {'x py':>6}   "
          f"{'peak KiB (lw / py)':>20} {'x py':>6}   lw parse+check / run")
    words_path = os.path.join(folder, "words.txt")
    for name, n, (sources, expected) in (
            ("Ordinary lines: parse, check, run", 10**4, ordinary_lines(10**4)),
            ("ForEach over the words of a split text", 10**5, split_words(10**5, words_path))):
        paths = {}
        for language in ("larkwheel", "python"):
            paths[language] = os.path.join(folder, language + "-whole.src")
            with open(paths[language], "w", encoding="utf-8") as out:
                out.write(sources[language])
        lark = whole_run([bench, paths["larkwheel"], "--no-trace"], expected)
        py = whole_run([sys.executable, paths["python"]], expected)
        print(f"{name:40} {n:>7} {lark['wall_ns'] / 1e6:>7.0f} ms {py['wall_ns'] / 1e6:>7.0f} ms "
              f"{lark['wall_ns'] / py['wall_ns']:>6.2f}   {lark['peak_kib']:>9} / {py['peak_kib']:>8} "
              f"{lark['peak_kib'] / py['peak_kib']:>6.2f}   {lark['parse_ns'] / 1e6:.0f} / "
              f"{lark['run_ns'] / 1e6:.0f} ms", flush=True)


# The split row through the job program (see the docstring).
def job_split_words(n, path):
    sources, expected = split_words(n, path)
    return sources["larkwheel"] + "MessageBox.ShowInfo(\"result=\" + $result)\r\n", sources["python"], expected


def timed_run(command, expected, check=None, times=5):
    """The least wall time of `times` runs and the peak resident KiB of the process, as GNU time gives it."""
    best = None
    for _ in range(times):
        start = time.perf_counter_ns()
        done = subprocess.run(["/usr/bin/time", "-f", "peak_kib=%M"] + command, capture_output=True, text=True)
        wall_ns = time.perf_counter_ns() - start
        text = done.stdout + done.stderr
        if done.returncode != 0:
            raise RuntimeError(f"{command[0]} failed: {text.strip()}")
        result = re.search(r"result=(\S*)", text)
        if result is None or result.group(1) != expected:
            raise RuntimeError(f"{command[0]} gave {result.group(1) if result else 'nothing'}, not {expected}")
        if check is not None:
            check()
        if best is None or wall_ns < best[0]:
            best = (wall_ns, int(re.search(r"peak_kib=(\d+)", text).group(1)))
    return best


def job_rows(bench, folder):
    job = os.path.join(os.path.dirname(os.path.abspath(bench)), "larkwheel-job")
    print(f"\n{'through the job program':40} {'n':>7} {'larkwheel':>10} {'python3':>10} {'x py':>6}   "
          f"{'peak KiB (lw / py)':>20} {'x py':>6}")
    words_path = os.path.join(folder, "words.txt")
    script_path = os.path.join(folder, "job-script.lw")
    result_path = os.path.join(folder, "job-result.txt")
    python_path = os.path.join(folder, "job-script.py")

    def succeeded():
        with open(result_path, encoding="utf-8") as result:
            outcome = result.readline().strip()
        if outcome != "Succeeded":
            raise RuntimeError(f"the job's outcome is {outcome}")

    for n in (10**5, 10**6):
        lark_source, python_source, expected = job_split_words(n, words_path)
        # The job program runs only a script file no one else may read or write.
        with open(os.open(script_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w", encoding="utf-8") as out:
            out.write(lark_source)
        with open(python_path, "w", encoding="utf-8") as out:
            out.write(python_source)
        lark_ns, lark_kib = timed_run([job, script_path, result_path], expected, succeeded)
        py_ns, py_kib = timed_run(["/usr/bin/python3", python_path], expected)
        print(f"{'ForEach over the words of a split text':40} {n:>7} {lark_ns / 1e6:>7.0f} ms {py_ns / 1e6:>7.0f} ms "
              f"{lark_ns / py_ns:>6.2f}   {lark_kib:>9} / {py_kib:>8} {lark_kib / py_kib:>6.2f}", flush=True)


def main():
    options = ("--long-lines", "--and-line", "--whole", "--job")
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] not in options):
        sys.exit(__doc__)
    bench = sys.argv[1]
    only = sys.argv[2] if len(sys.argv) == 3 else None
    with tempfile.TemporaryDirectory() as folder:
        if only == "--long-lines":
            long_lines(bench, folder)
            return
        if only == "--whole":
            whole_processes(bench, folder)
            return
        if only == "--job":
            job_rows(bench, folder)
            return
        xml_path = os.path.join(folder, "walk.xml")
        with open(xml_path, "w", encoding="utf-8") as out:
            out.write("<r>" + "".join(f"<n v=\"v{k}\"/>" for k in range(10**4)) + "</r>")
        # (name, n, (sources, expected result), parse only, extra options of the Larkwheel run)
        workloads = [
            ("While loop with arithmetic", 10**6, counting_loop(10**6), False, []),
            ("While loop with arithmetic", 10**7, counting_loop(10**7), False, []),
            ("String building by +", 10**5, string_building(10**5), False, []),
            ("ForEach over strings with ==", 10**5, foreach_strings(10**5), False, []),
            ("Calls (String.Length, .Contains)", 10**5, function_calls(10**5), False, []),
            ("  the same, no log entries", 10**5, function_calls(10**5), False, ["--no-trace"]),
            ("XML walk (ForEach over nodes)", 10**4, xml_walk(10**4, xml_path), False, []),
            (COMPILE_SPLIT, 5000, and_line(5000), False, []),
            ("Parse a script (per line)", 10**4, parse_lines(10**4), True, []),
        ]
        if only == "--and-line":
            workloads = [workload for workload in workloads if workload[0] == COMPILE_SPLIT]
        print(f"{'workload':34} {'n':>9} {'larkwheel':>13} {'python3':>13} {'lua5.4':>13} "
              f"{'x py':>6} {'x lua':>6}   peak KiB (lw / py / lua)")
        for name, n, (sources, expected), parse_only, options in workloads:
            paths = {}
            for language, text in (("larkwheel", sources["larkwheel"]),
                                   ("python", python_timed(sources["python"], parse_only)),
                                   ("lua", sources["lua"] and lua_timed(sources["lua"], parse_only))):
                if text is None:
                    continue
                paths[language] = os.path.join(folder, language + ".src")
                with open(paths[language], "w", encoding="utf-8") as out:
                    out.write(text)
            lark = run([bench, paths["larkwheel"]] + (["--parse-only"] if parse_only else []) + options,
                       expected)
            py = run([sys.executable, paths["python"]], expected)
            lua = run(["lua5.4", paths["lua"]], expected) if "lua" in paths else None
            lark_ns = (lark["parse_ns"] if parse_only else lark["run_ns"]) / n
            py_ns = py["run_ns"] / n
            lua_ns = lua["run_ns"] / n if lua else None
            lua_text = f"{lua_ns:>10.1f} ns" if lua else f"{'-':>13}"
            lua_ratio = f"{lark_ns / lua_ns:>6.2f}" if lua else f"{'-':>6}"
            print(f"{name:34} {n:>9} {lark_ns:>10.1f} ns {py_ns:>10.1f} ns {lua_text} "
                  f"{lark_ns / py_ns:>6.2f} {lua_ratio}   {lark['peak_kib']} / {py['peak_kib']} / "
                  f"{lua['peak_kib'] if lua else '-'}", flush=True)
            if name == COMPILE_SPLIT:
                compile_rows(bench, folder, n, sources, expected, options)
        if only is None:
            long_lines(bench, folder)
            whole_processes(bench, folder)
            job_rows(bench, folder)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The device link under a client that pipelines requests and never reads.

    bench/linkflood.py [--build DIR] [--requests N]

Starts a headless urc-sim on a private socket, lets one client send N
(20000) "READ 131072 8192 00 00 08" requests (128 KiB of reply each) without
reading a byte, and meanwhile asks LINK on fresh connections once every
100 ms. Prints urc-sim's peak resident memory (VmHWM), how many requests the
server took before it stopped reading, and the other client's slowest and
median answer times. Targets: below 100 MB, within a second.
"""
import argparse, os, socket, statistics, subprocess, tempfile, threading, time

def link_once(path):
    start = time.monotonic()
    s = socket.socket(socket.AF_UNIX)
    s.settimeout(30)
    s.connect(path)
    s.sendall(b"LINK\n")
    data = b""
    while b"\n" not in data:
        data += s.recv(64)
    head, body = data.split(b"\n", 1)
    while len(body) < int(head.split()[1]):
        body += s.recv(64)
    s.close()
    return time.monotonic() - start, head + b" " + body

def vm(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key):
                return int(line.split()[1]) // 1024
    return -1

def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(here, "build"))
    ap.add_argument("--requests", type=int, default=20000)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        sock = os.path.join(folder, "hlv718.sock")
        sim = subprocess.Popen([os.path.join(args.build, "bin", "urc-sim"), "--headless", "--socket", sock,
                                "--memory", os.path.join(folder, "memory.img")], stdout=subprocess.PIPE)
        sim.stdout.readline()
        greedy = socket.socket(socket.AF_UNIX)
        greedy.connect(sock)
        greedy.settimeout(0.5)
        sent = 0
        stop = threading.Event()
        def attack():
            nonlocal sent
            request = b"READ 131072 8192 00 00 08\n"
            while sent < args.requests and not stop.is_set():
                try:
                    greedy.sendall(request)
                    sent += 1
                except socket.timeout:
                    pass
        attacker = threading.Thread(target=attack)
        attacker.start()
        times = []
        for _ in range(50):
            took, answer = link_once(sock)
            times.append(took)
            time.sleep(0.1)
        stop.set()
        attacker.join()
        peak = vm(sim.pid, "VmHWM")
        print(f"requests taken before the server stopped reading: {sent} of {args.requests}")
        print(f"urc-sim peak resident memory: {peak} MB (now {vm(sim.pid, 'VmRSS')} MB)")
        print(f"other client's LINK ({answer.decode()}): slowest {max(times) * 1000:.0f} ms, "
              f"median {statistics.median(times) * 1000:.1f} ms over {len(times)} calls")
        greedy.close()
        sim.terminate()
        sim.wait()

if __name__ == "__main__":
    main()

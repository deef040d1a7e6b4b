#!/usr/bin/env python3
"""The app's window host under attack from the same machine: while clients without the token
flood it with header lines, or hold connections open sending a line now and then, how much does
the app grow, and how long does the real page wait for an answer?

    cmake --build build/release --target OmbriRecipes
    python3 bench/host-under-attack/measure.py [BUILD_DIR]     # build/release

Prints the app's resident memory before, at the peak of and after eight clients each sending a
million header lines (connecting again whenever the host cuts one off), the page's answer times
meanwhile, and the page's answer times while forty slow senders are connected.
"""
import os
import re
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPOSITORY, 'build/release'))
LINES_PER_CLIENT = 1_000_000
BLOCK_LINES = 4096
BLOCK = b'X-Flood: 0123456789\r\n' * BLOCK_LINES


def resident_mib(pid):
    with open(f'/proc/{pid}/status') as status:
        return int(re.search(r'VmRSS:\s+(\d+)', status.read()).group(1)) / 1024


def page_time(address):
    start = time.perf_counter()
    with urllib.request.urlopen(address, timeout=30) as response:
        response.read()
        assert response.status == 200, response.status
    return (time.perf_counter() - start) * 1000


def flood(port, connections):
    """One client sending LINES_PER_CLIENT header lines, reconnecting whenever it is cut off."""
    sent = 0
    while sent < LINES_PER_CLIENT:
        connections[0] += 1
        with socket.create_connection(('127.0.0.1', port)) as client:
            try:
                client.sendall(b'GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n')
                while sent < LINES_PER_CLIENT:
                    client.sendall(BLOCK)
                    sent += BLOCK_LINES
            except OSError:
                sent += BLOCK_LINES  # cut off: the host took what it would


def slow_sender(port, stop):
    with socket.create_connection(('127.0.0.1', port)) as client:
        client.sendall(b'GET / HTTP/1.1\r\n')
        line = 0
        while not stop.wait(2.0):
            try:
                client.sendall(f'X-Slow-{line}: 1\r\n'.encode())
            except OSError:
                return
            line += 1


def summary(times):
    if not times:
        return 'no requests'
    return (f'median {statistics.median(times):.1f} ms, max {max(times):.1f} ms '
            f'({len(times)} requests)')


def main():
    root = tempfile.mkdtemp(prefix='ombri-attack-bench-')
    environment = dict(os.environ, OMBRI_CATALOGUE_URL='http://127.0.0.1:9/Ombri+Recipes.xlsx')
    app = subprocess.Popen([os.path.join(BUILD, 'app/OmbriRecipes'), '--device-root', root],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=environment, text=True)
    try:
        printed = re.match(r'OmbriRecipes: (\S+)', app.stdout.readline()).group(1)
        port = int(re.search(r':(\d+)/', printed).group(1))
        token = re.search(r'token=(\w+)', printed).group(1)
        page = f'http://127.0.0.1:{port}/{token}/'
        page_time(page)
        before = peak = resident_mib(app.pid)

        counts = [[0] for _ in range(8)]
        floods = [threading.Thread(target=flood, args=(port, count)) for count in counts]
        for thread in floods:
            thread.start()
        during = []
        while any(thread.is_alive() for thread in floods):
            during.append(page_time(page))
            peak = max(peak, resident_mib(app.pid))
            time.sleep(0.02)
        after = resident_mib(app.pid)
        print(f'header flood: 8 clients, a million header lines each, over '
              f'{sum(count[0] for count in counts)} connections')
        print(f'  app resident memory: {before:.1f} MiB before, {peak:.1f} MiB at the peak, '
              f'{after:.1f} MiB after (growth {peak - before:.1f} MiB)')
        print(f'  the page meanwhile: {summary(during)}')

        stop = threading.Event()
        senders = [threading.Thread(target=slow_sender, args=(port, stop)) for _ in range(40)]
        for sender in senders:
            sender.start()
        time.sleep(0.5)
        slow = []
        for _ in range(40):
            slow.append(page_time(page))
            time.sleep(0.1)
        stop.set()
        for sender in senders:
            sender.join()
        print(f'40 slow senders (one header line every 2 s): the page {summary(slow)}')
    finally:
        app.terminate()
        app.wait()


if __name__ == '__main__':
    main()

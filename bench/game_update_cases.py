#!/usr/bin/env python3
"""Hot-update cases of bench/run with the real game: `quizbolt --headless --hot-update` from
process start to its "MainMenu Show" line, with N changed bundles of 11 KiB waiting on nginx,
beside wget -i (one connection), xargs -P8 curl and aria2c -j16 fetching the same files. Then
the same through bench/delay_proxy, the bench's own proxy, which holds every chunk 15 ms each
way (a 30 ms round trip however many connections are busy), beside the floor of round trips
(bundles / connections x round trip) plus bytes over the link's bandwidth, both measured
through the link as a client meets them (a request's round trip comes to a little over the
30 ms that the proxy holds). Then the same link in front of nginx over https offering HTTP/2
(a certificate made for the run, given to every side), where the game's requests share a
connection and the peers fetch as they do (curl speaks HTTP/2 too, one request after another).

Every run of every side starts from the same state, a `sync` before it; the sides take turns
run after run (ABCD ABCD ...), so drift on a shared machine spreads over all of them; after its
run each side's files are checked against the server's digests.

Ours does more than the peers: it reads and checks the version files, MD5-checks every bundle
as it arrives, records each in its download journal, syncs what it wrote before its version
file names it, installs the manifest, and starts the game (window-less) around all of it.

    bench/game_update_cases.py BUILD_DIR RUNS [link]     link: only the cases over the slow link

Prints one line per comparison: ROW<TAB>case<TAB>ours ms<TAB>peer<TAB>peer ms<TAB>target ratio
"""
import hashlib
import json
import os
import pwd
import random
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
game = os.path.join(build, "src/app/quizbolt")
pack = os.path.join(build, "tools/pack/quizbolt-pack")
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
work = tempfile.mkdtemp(prefix="quizbolt-bench-game-")
BUNDLE_BYTES = 11 * 1024
CONNECTIONS = 16  # the game's default
IN_FLIGHT = 8 * CONNECTIONS  # the update's requests at a time
DELAY = 0.015     # each way
SERVED = 2        # the version on the server; the installed one is 1


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def row(case, ours, peer, peer_seconds, target):
    print(f"ROW\t{case}\t{ours * 1000:.1f}\t{peer}\t{peer_seconds * 1000:.1f}\t{target}", flush=True)


class Nginx:
    """nginx-light on a loopback port of its own: keep-alive without a request cap; with tls
    (certificate and key files), https with HTTP/2 offered."""

    def __init__(self, root, tls=None):
        self.prefix = tempfile.mkdtemp(dir=work, prefix="nginx-")
        os.makedirs(os.path.join(self.prefix, "logs"))
        self.port = free_port()
        conf = os.path.join(self.prefix, "nginx.conf")
        p = self.prefix
        listen = " ssl http2" if tls else ""
        # TLS 1.3 as servers offer it now (this nginx's default stops at 1.2, a round trip more).
        certificates = (f" ssl_certificate {tls[0]}; ssl_certificate_key {tls[1]}; ssl_protocols TLSv1.2 TLSv1.3;"
                        if tls else "")
        with open(conf, "w") as f:
            f.write(f"""daemon off;
user {pwd.getpwuid(os.geteuid()).pw_name};
worker_processes 2;
pid {p}/nginx.pid;
error_log {p}/logs/error.log;
events {{ worker_connections 512; }}
http {{
    access_log off;
    client_body_temp_path {p}/body; proxy_temp_path {p}/proxy; fastcgi_temp_path {p}/fastcgi;
    uwsgi_temp_path {p}/uwsgi; scgi_temp_path {p}/scgi;
    keepalive_requests 100000;
    sendfile on;
    http2_max_requests 100000;
    server {{ listen 127.0.0.1:{self.port}{listen}; root {root};{certificates} }}
}}
""")
        self.process = subprocess.Popen(["nginx", "-p", p, "-c", conf], stderr=subprocess.DEVNULL)
        wait_for_port(self.port)

    def stop(self):
        self.process.send_signal(signal.SIGQUIT)
        self.process.wait(timeout=10)


def wait_for_port(port):
    for _ in range(500):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.1).close()
            return
        except OSError:
            time.sleep(0.01)
    raise RuntimeError(f"nothing listens on {port}")


def self_signed_certificate():
    """A fresh key and a certificate for 127.0.0.1 that only this bench trusts."""
    cert, key = os.path.join(work, "cert.pem"), os.path.join(work, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key,
                    "-out", cert], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


class DelayProxy:
    """bench/delay_proxy, a TCP proxy that holds every chunk DELAY seconds in each direction
    with threads of its own for each connection, so the round trip stays the same however many
    connections are busy."""

    def __init__(self, upstream):
        self.process = subprocess.Popen([os.path.join(build, "bench/delay_proxy"), str(upstream),
                                         str(round(DELAY * 1000))], stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if not line.strip().isdigit():
            self.process.kill()
            self.process.wait()
            raise RuntimeError("bench/delay_proxy did not start")
        self.port = int(line)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()


def bench_content(count, version, changed=None):
    """The shipped resources and count bundles of random text, packed for the server. Only the
    first `changed` bundles (all when None) differ from one version to the next."""
    top = os.path.join(work, f"v{version}-{count}-{changed}")
    content = os.path.join(top, "content")
    shutil.copytree(os.path.join(source, "resources"), content)
    with open(os.path.join(source, "tools/pack/bundlemap.json")) as f:
        mapping = json.load(f)
    os.makedirs(os.path.join(content, "Bench"))
    letters = bytes(ord("a") + i % 26 for i in range(256))
    for i in range(count):
        name = f"Bench/b{i}.txt"
        rng = random.Random(f"{i}/{version if changed is None or i < changed else SERVED}")
        with open(os.path.join(content, name), "wb") as f:
            f.write(rng.randbytes(BUNDLE_BYTES).translate(letters))
        mapping[f"bench/b{i}.ab"] = [name]
    with open(os.path.join(top, "map.json"), "w") as f:
        json.dump(mapping, f)
    served = os.path.join(top, "served")
    subprocess.run([pack, content, os.path.join(top, "map.json"), os.path.join(served, "AssetsResources/Win"),
                    "--platform", "Win"], check=True, stdout=subprocess.DEVNULL)
    shutil.rmtree(content)
    return served


def digests(served):
    """Bench bundle name -> MD5, from the server's version file."""
    out = {}
    with open(os.path.join(served, "AssetsResources/Win/versionfile")) as f:
        for line in f:
            name, _, md5 = line.strip().partition("|")
            if name.startswith("bench/"):
                out[name] = md5.lower()
    return out


def check_files(folder, expected, layout):
    for name, md5 in expected.items():
        path = os.path.join(folder, layout(name))
        with open(path, "rb") as f:
            if hashlib.md5(f.read()).hexdigest() != md5:
                sys.exit(f"bench: {path} is not the server's")


def time_to_menu(data, base, ca=None):
    command = [game, "--headless", "--data-dir", data, "--ads", "complete", "--hot-update", "--remote-base", base,
               "--frames", "1000000"] + (["--ca-file", ca] if ca else [])
    start = time.monotonic()
    p = subprocess.Popen(command, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, env=env, text=True)
    seen = None
    for line in p.stderr:
        if "MainMenu Show" in line:
            seen = time.monotonic() - start
            break
    p.send_signal(signal.SIGTERM)  # saves and ends; what the update wrote is on disk already
    for _ in p.stderr:
        pass
    p.wait()
    if seen is None:
        sys.exit("bench: the game never wrote \"MainMenu Show\"")
    return seen


def timed(command):
    start = time.monotonic()
    subprocess.run(command, shell=True, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def installed_state(count, changed=None):
    """A data folder where the game has installed the old release: the first `changed` bench
    bundles (all when None) older than the server's."""
    old = bench_content(count, 1, changed)
    nginx = Nginx(old)
    try:
        template = os.path.join(work, f"installed-{count}-{changed}")
        time_to_menu(template, f"http://127.0.0.1:{nginx.port}")  # first run: the package
    finally:
        nginx.stop()
    shutil.rmtree(old)
    return template


PEERS = ["wget -i, one connection", "xargs -P8 curl", "aria2c -j16"]


def compare(expected, base, label, sides, template, ca=None):
    """Median seconds of ours and each side over runs, taking turns; expected: name -> MD5 of
    the bundles to fetch; ca: the certificate an https base is checked against."""
    names = sorted(expected)
    urls = os.path.join(work, "urls.txt")
    aria = os.path.join(work, "aria.txt")
    with open(urls, "w") as f:
        f.writelines(f"{base}/AssetsResources/Win/{n}\n" for n in names)
    with open(aria, "w") as f:  # aria2 keeps the server's folders only when told each file's path
        f.writelines(f"{base}/AssetsResources/Win/{n}\n  out={n}\n" for n in names)
    data = os.path.join(work, "data")
    peer = os.path.join(work, "peer")
    commands = {
        PEERS[0]: f"wget -q -nH -x -P {peer} -i {urls}" + (f" --ca-certificate={ca}" if ca else ""),
        PEERS[1]: f"xargs -P8 -n {max(1, len(names) // 8)} curl -s -f --create-dirs --output-dir {peer}/b "
                  f"--remote-name-all" + (f" --cacert {ca}" if ca else "") + f" < {urls}",
        PEERS[2]: f"aria2c -q -j16 --max-connection-per-server=1 --auto-file-renaming=false --allow-overwrite=true "
                  f"--file-allocation=none --summary-interval=0 --deferred-input=true -d {peer} -i {aria}" +
                  (f" --ca-certificate={ca}" if ca else ""),
    }
    layouts = {
        PEERS[0]: lambda n: os.path.join(peer, "AssetsResources/Win", n),
        PEERS[1]: lambda n: os.path.join(peer, "b", os.path.basename(n)),
        PEERS[2]: lambda n: os.path.join(peer, n),
    }
    times = {side: [] for side in ["ours"] + sides}
    for _ in range(runs):
        for side in times:
            shutil.rmtree(data, ignore_errors=True)
            shutil.rmtree(peer, ignore_errors=True)
            if side == "ours":
                shutil.copytree(template, data, symlinks=True)
            subprocess.run(["sync"], check=True)
            if side == "ours":
                times[side].append(time_to_menu(data, base, ca))
                check_files(os.path.join(data, "AssetsResources/Win"), expected, lambda n: n)
            else:
                times[side].append(timed(commands[side]))
                check_files("/", expected, layouts[side])
    result = {side: statistics.median(t) for side, t in times.items()}
    print(f"{label}: " + ", ".join(f"{s} {v * 1000:.0f} ms" for s, v in result.items()), file=sys.stderr)
    return result


def bandwidth(base, served, curl="curl -s"):
    """Bytes per second of one connection through the link: one large file, twice, the faster."""
    big = os.path.join(served, "big.bin")
    with open(big, "wb") as f:
        f.write(os.urandom(32 << 20))
    best = min(timed(f"{curl} -o /dev/null {base}/big.bin") for _ in range(2))
    os.remove(big)
    return (32 << 20) / best


def round_trip(base, served, curl="curl -s"):
    """Seconds of one request and its answer through the link with nothing else on it: one curl
    fetching a tiny file 51 times over one kept-alive connection, less the same with one fetch
    (its start and connect), over the 50 more; the fastest of three."""
    tiny = os.path.join(served, "rtt.txt")
    with open(tiny, "w") as f:
        f.write("1\n")
    url = f"{base}/rtt.txt"
    best = min(timed(f"{curl} " + " ".join([url] * 51) + " > /dev/null") - timed(f"{curl} {url} > /dev/null")
               for _ in range(3))
    os.remove(tiny)
    return best / 50


def over_link(count, expected, served, upstream, ca=None):
    """The rows of 300 and 1,000 changed bundles through bench/delay_proxy in front of an nginx
    port: plain http, or https with HTTP/2 when ca is its certificate. Over HTTP/1.1 the game's
    requests share its 16 connections; over HTTP/2 they share one, up to the 128 the update keeps
    in flight."""
    proxy = DelayProxy(upstream)
    try:
        slow = f"{'https' if ca else 'http'}://127.0.0.1:{proxy.port}"
        curl = "curl -s" + (f" --cacert {ca}" if ca else "")
        rate = bandwidth(slow, served, curl)
        trip = round_trip(slow, served, curl)
        link = "30 ms link, HTTP/2" if ca else "30 ms link"
        print(f"round trip of the {link}: {trip * 1000:.2f} ms (nominal {2 * DELAY * 1000:.0f})", file=sys.stderr)
        for n in (300, 1000):
            stale = {f"bench/b{i}.ab": expected[f"bench/b{i}.ab"] for i in range(n)}
            part = installed_state(count, n)
            t = compare(stale, slow, f"{link}, {n} bundles", PEERS[1:], part, ca)
            case = f"real game, {n:,} bundles, {link}"
            row(case, t["ours"], "xargs -P8 curl", t["xargs -P8 curl"], 0.5)
            row(case, t["ours"], "aria2c -j16", t["aria2c -j16"], 1.0)
            # The floor counts connections, which HTTP/2 does not wait on: its rounds are
            # printed instead.
            if ca:
                print(f"{link}, {n} bundles: {t['ours'] / trip:.1f} round trips of the link "
                      f"({n / IN_FLIGHT:.1f} for the bundles at {IN_FLIGHT} at a time)", file=sys.stderr)
            else:
                floor = n / CONNECTIONS * trip + n * BUNDLE_BYTES / rate
                print(f"floor of {n} over the {link} ({rate / 1e6:.0f} MB/s): {floor * 1000:.0f} ms", file=sys.stderr)
                row(case, t["ours"], "round trips + bytes floor", floor, 1.1)
            shutil.rmtree(part)
    finally:
        proxy.stop()


def loopback_and_slow_link(link_only):
    one = None
    for count in (1000,) if link_only else (1000, 5000, 10000):
        template = installed_state(count)
        served = bench_content(count, SERVED)
        expected = digests(served)
        nginx = Nginx(served)
        try:
            base = f"http://127.0.0.1:{nginx.port}"
            t = compare(expected, base, f"loopback, {count} bundles", PEERS, template) if not link_only else {}
            case = f"real game, hot update {count:,}"
            for peer, target in zip(PEERS, (0.8, 1.5, 1.5)) if t else ():
                row(case, t["ours"], peer, t[peer], target)
            if count == 1000 and t:
                one = t["ours"]
            if count == 10000:
                row("real game, 10,000 vs 1,000 bundles", t["ours"], "11 x the 1,000 run", 11 * one, 1.0)
            if count == 1000:
                over_link(count, expected, served, nginx.port)
                cert, key = self_signed_certificate()
                tls = Nginx(served, (cert, key))
                try:
                    over_link(count, expected, served, tls.port, cert)
                finally:
                    tls.stop()
        finally:
            nginx.stop()
        shutil.rmtree(os.path.dirname(served), ignore_errors=True)
        shutil.rmtree(template, ignore_errors=True)


try:
    loopback_and_slow_link(len(sys.argv) > 3 and sys.argv[3] == "link")
finally:
    shutil.rmtree(work, ignore_errors=True)

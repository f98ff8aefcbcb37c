#!/usr/bin/env python3
"""Hot-update cases of bench/run, each a whole process beside its peer tool under hyperfine
(same machine, same clock, same files; median of the runs):

  - an update of 1,000 and 5,000 bundles of about 11 KiB from nginx on 127.0.0.1, against
    wget -i over one connection and against xargs -P8 curl;
  - unpacking a first-run package of 2,000 and 20,000 entries, against unzip -o -q;
  - the version check of 100,000 lines (files on disk, log on), against an awk hash join.

    bench/hot_update_cases.py BUILD_DIR RUNS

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
import subprocess
import sys
import tempfile
import time
import zipfile

build = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
runner = os.path.join(build, "bench/hot_update_run")
pack = os.path.join(build, "tools/pack/quizbolt-pack")
env = dict(os.environ, QUIZBOLT_RESOURCES=os.path.join(source, "resources"))
work = tempfile.mkdtemp(prefix="quizbolt-bench-")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def hyperfine(commands, prepares):
    """Median seconds of each command, run side by side in one hyperfine session."""
    out = os.path.join(work, "hyperfine.json")
    args = ["hyperfine", "--style", "none", "--runs", str(runs), "--export-json", out]
    for command, prepare in zip(commands, prepares):
        args += ["--prepare", prepare, command]
    subprocess.run(args, check=True, env=env, stdout=subprocess.DEVNULL)
    with open(out) as f:
        return [r["median"] for r in json.load(f)["results"]]


def row(case, ours, peer, peer_seconds, target):
    print(f"ROW\t{case}\t{ours * 1000:.1f}\t{peer}\t{peer_seconds * 1000:.1f}\t{target}", flush=True)


class Nginx:
    """nginx-light on a random loopback port with a config of ours and its own prefix."""

    def __init__(self, root):
        self.prefix = os.path.join(work, "nginx")
        os.makedirs(os.path.join(self.prefix, "logs"), exist_ok=True)
        self.port = free_port()
        conf = os.path.join(self.prefix, "nginx.conf")
        with open(conf, "w") as f:
            f.write(f"""daemon off;
user {pwd.getpwuid(os.geteuid()).pw_name};
worker_processes 2;
pid {self.prefix}/nginx.pid;
error_log {self.prefix}/logs/error.log;
events {{ worker_connections 256; }}
http {{
    access_log off;
    client_body_temp_path {self.prefix}/body;
    proxy_temp_path {self.prefix}/proxy;
    fastcgi_temp_path {self.prefix}/fastcgi;
    uwsgi_temp_path {self.prefix}/uwsgi;
    scgi_temp_path {self.prefix}/scgi;
    keepalive_requests 100000;
    sendfile on;
    server {{
        listen 127.0.0.1:{self.port};
        root {root};
    }}
}}
""")
        self.process = subprocess.Popen(["nginx", "-p", self.prefix, "-c", conf], stderr=subprocess.DEVNULL)
        for _ in range(200):
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=0.1).close()
                return
            except OSError:
                time.sleep(0.02)
        raise RuntimeError("nginx did not start")

    def base(self):
        return f"http://127.0.0.1:{self.port}"

    def stop(self):
        self.process.send_signal(signal.SIGQUIT)
        self.process.wait(timeout=10)


def update_cases(count):
    rng = random.Random(count)
    top = os.path.join(work, f"update{count}")
    content = os.path.join(top, "content")
    mapping = {}
    for i in range(count):
        name = f"B/b{i}.txt"
        os.makedirs(os.path.join(content, "B"), exist_ok=True)
        with open(os.path.join(content, name), "w") as f:
            f.write("".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(11 * 1024)))
        mapping[f"b/b{i}.ab"] = [name]
    with open(os.path.join(top, "map.json"), "w") as f:
        json.dump(mapping, f)
    served = os.path.join(top, "served")
    platform = os.path.join(served, "AssetsResources", "Win")
    os.makedirs(platform)
    subprocess.run([pack, content, os.path.join(top, "map.json"), platform, "--platform", "Win"], check=True,
                   stdout=subprocess.DEVNULL)
    # The installed side: the manifest and a version file whose every digest is old.
    template = os.path.join(top, "installed", "AssetsResources", "Win")
    os.makedirs(template)
    shutil.copy(os.path.join(platform, "Win"), template)
    with open(os.path.join(platform, "versionfile")) as f, open(os.path.join(template, "versionfile"), "w") as out:
        for line in f:
            if "|" in line:
                out.write(line.split("|")[0] + "|" + "0" * 32 + "\n")
    names = sorted(mapping)
    nginx = Nginx(served)
    try:
        urls = os.path.join(top, "urls.txt")
        with open(urls, "w") as f:
            for name in names:
                f.write(f"{nginx.base()}/AssetsResources/Win/{name}\n")
        data = os.path.join(top, "data")
        peer = os.path.join(top, "peer")
        ours_cmd = f"{runner} update {data} {nginx.base()}"
        ours_prep = f"rm -rf {data} && cp -a {os.path.join(top, 'installed')} {data}"
        wget = f"wget -q -nH -x -P {peer} -i {urls}"
        curl = f"xargs -P8 -n {max(1, count // 8)} curl -s -f --create-dirs --output-dir {peer}/b --remote-name-all < {urls}"
        clear = f"rm -rf {peer}"
        ours, wget_s, curl_s = hyperfine([ours_cmd, wget, curl], [ours_prep, clear, clear])
        # The work really happened: every bundle on disk equal to the server's.
        subprocess.run(ours_prep + " && " + ours_cmd, shell=True, check=True, env=env, stderr=subprocess.DEVNULL)
        for name in names[:: max(1, count // 50)]:
            with open(os.path.join(data, "AssetsResources", "Win", name), "rb") as a, \
                    open(os.path.join(platform, name), "rb") as b:
                assert a.read() == b.read(), name
        row(f"hot update, {count:,} bundles", ours, "wget -i, one connection", wget_s, 1.0)
        row(f"hot update, {count:,} bundles", ours, "xargs -P8 curl", curl_s, 2.0)
    finally:
        nginx.stop()


def unzip_case(count):
    rng = random.Random(count)
    top = os.path.join(work, f"unzip{count}")
    os.makedirs(top)
    archive = os.path.join(top, "Res.zip")
    lines = []
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        for i in range(count):
            name = f"g{i % 20}/e{i}.ab"
            data = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(1024)).encode()
            z.writestr(name, data)
            lines.append(f"{name}|{hashlib.md5(data).hexdigest()}\n")
        z.writestr("versionfile", "".join(lines))
    ours_out = os.path.join(top, "ours")
    peer_out = os.path.join(top, "peer")
    ours, peer = hyperfine([f"{runner} unzip {archive} {ours_out}/", f"unzip -o -q {archive} -d {peer_out}"],
                           [f"rm -rf {ours_out}", f"rm -rf {peer_out}"])
    row(f"first-run unpack, {count:,} entries", ours, "unzip -o -q", peer, 1.1)


def version_case(count):
    top = os.path.join(work, "versions")
    local = os.path.join(top, "data", "AssetsResources", "Win")
    remote = os.path.join(top, "remote", "AssetsResources", "Win")
    os.makedirs(local)
    os.makedirs(remote)
    with open(os.path.join(local, "versionfile"), "w") as l, open(os.path.join(remote, "versionfile"), "w") as r:
        for i in range(count):
            name = f"bundles/group{i % 97}/item{i}.ab"
            digest = hashlib.md5(str(i).encode()).hexdigest()
            l.write(f"{name}|{digest}\n")
            r.write(f"{name}|{digest if i % 10 else digest[::-1]}\n")
    listed = os.path.join(local, "updateFilelist.txt")
    ours_cmd = f"{runner} check {os.path.join(top, 'data')} file://{os.path.join(top, 'remote')}"
    awk = ("awk -F'|' 'NR==FNR{a[$1]=$2;next} !($1 in a)||a[$1]!=$2{print > \"" + os.path.join(top, "stale") +
           "\"}' " + os.path.join(local, "versionfile") + " " + os.path.join(remote, "versionfile"))
    ours, peer = hyperfine([ours_cmd, awk], [f"rm -f {listed}", f"rm -f {os.path.join(top, 'stale')}"])
    row(f"version check, {count:,} lines", ours, "awk hash join", peer, 1.5)


try:
    for n in (1000, 5000):
        update_cases(n)
    for n in (2000, 20000):
        unzip_case(n)
    version_case(100000)
finally:
    shutil.rmtree(work, ignore_errors=True)

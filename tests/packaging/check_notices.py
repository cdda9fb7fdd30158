#!/usr/bin/env python3
"""Opens a release artefact and checks that every component linked into it has its notice.

Usage: check_notices.py ARTEFACT LICENSE
  ARTEFACT  vornix_VERSION_amd64.deb, vornix-VERSION-win32.zip or vornix-VERSION-web.tar.gz
  LICENSE   the project's LICENSE, which every artefact carries

The components are found in the artefact itself, not taken from the list that wrote the
notices: in the Debian package, the libraries each program and the plug-in need (their ELF
NEEDED entries, traced to the Debian packages that hold them); in the zip and the web folder,
the code that static linking put into each file, known by strings only that code holds.
"""

import functools
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import zipfile

# Statically linked code, by what it leaves in a file: (component, file name pattern, bytes).
STATIC_EVIDENCE = [
    ("libxmp", r"npmod32\.dll|vornix\.wasm", b"Scream Tracker"),
    ("mingw-w64-runtime", r"\.(exe|dll)$", b"Mingw-w64 runtime failure:"),
    ("gcc-runtime", r"\.(exe|dll)$", b"GCC: (GNU) "),
    ("SDL2", r"vornix\.wasm", b"SDL_AUDIODRIVER"),
    ("zlib", r"\.wasm$", b"need dictionary"),
    ("libpng", r"\.wasm$", b"libpng warning: "),
    ("emscripten", r"vornix(-png)?\.(wasm|js)", b"emscripten"),
]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def read(path):
    with open(path, "rb") as file:
        return file.read()


def unpack(artefact, folder):
    if artefact.endswith(".deb"):
        subprocess.run(["dpkg-deb", "-x", artefact, folder], check=True)
    elif artefact.endswith(".zip"):
        with zipfile.ZipFile(artefact) as archive:
            archive.extractall(folder)
    else:
        with tarfile.open(artefact) as archive:
            archive.extractall(folder)


def loader_cache():
    """soname -> file, for the machine's 64-bit libraries."""
    listing = subprocess.run(["ldconfig", "-p"], capture_output=True, text=True,
                             check=True).stdout
    found = {}
    for match in re.finditer(r"^\s+(\S+) \(([^)]*)\) => (\S+)$", listing, re.M):
        if "x86-64" in match.group(2):
            found.setdefault(match.group(1), match.group(3))
    return found


@functools.cache
def owning_package(path):
    for candidate in (os.path.realpath(path), re.sub("^/usr", "", os.path.realpath(path))):
        result = subprocess.run(["dpkg-query", "--search", candidate], capture_output=True,
                                text=True)
        if result.returncode == 0:
            return result.stdout.split(":")[0]
    raise Failure(f"no Debian package holds {path}")


def check_debian_package(root, licence):
    documents = os.path.join(root, "usr", "share", "doc", "vornix")
    copyright_text = read(os.path.join(documents, "copyright")).decode()
    lines = copyright_text.splitlines()
    for line in licence.decode().splitlines():
        check((" " + line if line else " .") in lines,
              f"the copyright file lacks the LICENSE line {line!r}")
    check(re.search(r"^Files: usr/lib/games/vornix/vornix-capture\nCopyright: .*\n"
                    r"License: GPL-2\+$", copyright_text, re.M),
          "the copyright file does not put vornix-capture under GPL-2+")
    notices = read(os.path.join(documents, "NOTICES")).decode()
    sections = dict(re.findall(r"^(\S+):\n((?:  .*\n)+)", notices, re.M))
    cache = loader_cache()
    private = os.path.join(root, "usr", "lib", "games", "vornix")
    checked = 0
    for name in sorted(os.listdir(private)):
        path = os.path.join(private, name)
        if os.path.islink(path) or read(path)[:4] != b"\x7fELF":
            continue
        headers = subprocess.run(["objdump", "-p", path], capture_output=True, text=True,
                                 check=True).stdout
        check(name in sections, f"NOTICES has no section for {name}")
        for soname in re.findall(r"^\s+NEEDED\s+(\S+)$", headers, re.M):
            check(soname in cache, f"{name} needs {soname}, which the loader does not know")
            package = owning_package(cache[soname])
            entry = f"  {soname}: Debian package {package} "
            check(entry in sections[name], f"NOTICES does not name {package} for {name}")
            copyright_file = f"/usr/share/doc/{package}/copyright"
            check(copyright_file in sections[name] and os.path.exists(copyright_file),
                  f"NOTICES does not point {name}'s {soname} at {copyright_file}")
            checked += 1
    check(checked >= 3, f"only {checked} linked libraries found")
    return checked


def check_folder(folder, licence):
    """The zip's or the web folder's one top folder, with its LICENSE.txt, NOTICES.txt and
    licences/."""
    check(read(os.path.join(folder, "LICENSE.txt")) == licence, "LICENSE.txt is not LICENSE")
    notices = read(os.path.join(folder, "NOTICES.txt")).decode()
    licences = os.path.join(folder, "licences")
    checked = 0
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            continue
        data = read(path)
        for component, pattern, evidence in STATIC_EVIDENCE:
            if not re.search(pattern, name) or evidence not in data:
                continue
            entry = re.search(rf"^{re.escape(component)}, inside (.*)$", notices, re.M)
            check(entry and name in entry.group(1),
                  f"{name} holds {component}, and NOTICES.txt does not say so")
            text = read(os.path.join(licences, component + ".txt")).decode()
            check("Copyright" in text, f"licences/{component}.txt holds no copyright")
            # The common licence texts it refers to are there too.
            for common in set(re.findall(r"/usr/share/common-licenses/([A-Za-z0-9.+-]*[A-Za-z0-9+])",
                                         text)):
                check(read(os.path.join(licences, common + ".txt")) ==
                      read("/usr/share/common-licenses/" + common),
                      f"licences/{common}.txt, which {component}'s refers to, is missing")
            checked += 1
    for named in re.findall(r"licences/(\S+)\.txt", notices):
        check(os.path.exists(os.path.join(licences, named + ".txt")),
              f"NOTICES.txt names licences/{named}.txt, which is missing")
    check(checked > 0, "no linked component found at all")
    return checked


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    artefact, licence = sys.argv[1], read(sys.argv[2])
    with tempfile.TemporaryDirectory(prefix="vornix-notices-") as work:
        try:
            unpack(artefact, work)
            if artefact.endswith(".deb"):
                count = check_debian_package(work, licence)
            else:
                folders = os.listdir(work)
                check(len(folders) == 1, f"the artefact holds {folders}, not one folder")
                count = check_folder(os.path.join(work, folders[0]), licence)
        except (Failure, OSError) as failure:
            print(f"FAILED {os.path.basename(artefact)}: {failure}")
            return 1
    print(f"{os.path.basename(artefact)}: {count} linked components, each with its notice")
    return 0


if __name__ == "__main__":
    sys.exit(main())

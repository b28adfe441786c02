#!/usr/bin/env python3
"""The game installs like any program: `cmake --install` into a scratch prefix (with a space in its
path) and the Debian package from `cpack`, unpacked into a scratch root, each hold the program, its
assets, the desktop entry, the metainfo and the icons, and each installed game runs headless to the
title from its own place. The package depends on the package of every library the program links.

    tests/app/install_test.py BUILD_FOLDER
"""

import pathlib
import re
import subprocess
import sys
import tempfile

ID = "com.quillmark.lanternnight"
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, file=sys.stderr)


def run(*command, **options):
    return subprocess.run([str(c) for c in command], check=True, capture_output=True, text=True, **options)


def check_tree(prefix, where):
    check((prefix / "bin" / "lantern").is_file(), f"{where}: bin/lantern")
    share = prefix / "share"
    check((share / "lantern" / "manifest.json").is_file(), f"{where}: the assets in share/lantern")
    check((share / "lantern" / "audio" / "bgm_title.ogg").is_file(), f"{where}: the music")
    check(not list((share / "lantern").rglob("*.story")), f"{where}: no story sources")
    desktop = share / "applications" / f"{ID}.desktop"
    metainfo = share / "metainfo" / f"{ID}.metainfo.xml"
    check(desktop.is_file() and metainfo.is_file(), f"{where}: the desktop entry and the metainfo")
    if desktop.is_file() and metainfo.is_file():
        for command in (["desktop-file-validate", desktop], ["appstreamcli", "validate", "--no-net", metainfo]):
            result = subprocess.run([str(c) for c in command], capture_output=True, text=True)
            check(result.returncode == 0, f"{where}: {command[0]}: {result.stdout}{result.stderr}")
    icons = share / "icons" / "hicolor"
    for size in ICON_SIZES:
        check((icons / f"{size}x{size}" / "apps" / f"{ID}.png").is_file(), f"{where}: the {size} px icon")
    check((icons / "scalable" / "apps" / f"{ID}.svg").is_file(), f"{where}: the scalable icon")


def check_runs(lantern, scratch, where):
    """The installed game, started from elsewhere, boots to the title on the assets beside it."""
    data = scratch / f"data-{where}"
    result = subprocess.run([str(lantern), "--headless", "--frames", "300", "--data-dir", str(data)],
                            capture_output=True, text=True, cwd="/", timeout=120)
    check(result.returncode == 0, f"{where}: exit status {result.returncode}: {result.stderr[-2000:]}")
    check("Title shown" in result.stderr, f"{where}: the title is not shown: {result.stderr[-2000:]}")


def package_of(library):
    """The Debian package that holds a library file, trying the path with and without /usr."""
    path = str(pathlib.Path(library).resolve())
    for candidate in (library, path, re.sub(r"^/usr", "", path), "/usr" + path):
        result = subprocess.run(["dpkg", "-S", candidate], capture_output=True, text=True)
        if result.returncode == 0:
            return result.stdout.split(":")[0]
    return None


def check_depends(deb, lantern):
    depends = run("dpkg-deb", "-f", deb, "Depends").stdout
    names = {re.split(r"[ (]", part.strip())[0] for part in depends.split(",")}
    for font in ("fonts-noto-core", "fonts-noto-cjk"):
        check(font in names, f"the package depends on {font}")
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", run("readelf", "-d", lantern).stdout)
    found = dict(re.findall(r"^\s*(\S+) => (\S+)", run("ldd", lantern).stdout, re.M))
    for library in needed:
        package = package_of(found.get(library, library))
        check(package in names, f"the package does not depend on {package}, which holds {library}")


def main(build):
    with tempfile.TemporaryDirectory() as temp:
        scratch = pathlib.Path(temp)
        prefix = scratch / "a prefix"
        run("cmake", "--install", build, "--prefix", prefix)
        check_tree(prefix, "cmake --install")
        check_runs(prefix / "bin" / "lantern", scratch, "cmake --install")

        run("cpack", "-G", "DEB", "--config", build / "CPackConfig.cmake", "-B", scratch / "package")
        debs = list((scratch / "package").glob("*.deb"))
        check(len(debs) == 1, f"cpack made {debs}")
        root = scratch / "root"
        run("dpkg-deb", "-x", debs[0], root)
        check_tree(root / "usr", "the package")
        check_depends(debs[0], root / "usr" / "bin" / "lantern")
        check_runs(root / "usr" / "bin" / "lantern", scratch, "the package")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))

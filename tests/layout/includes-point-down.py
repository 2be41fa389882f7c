"""Checks that every include between the source folders points down the
layers, so that a lower layer never comes to depend on a higher one:
includes-point-down.py REPOSITORY. Prints each include that points elsewhere
and fails when there is one."""
import os
import re
import sys

# Each folder with the folders it may include, all of them below it.
FILES = {"platform/files"}
ALLOWED = {
    "platform/files": set(),
    "job": FILES,
    "state": FILES,
    "store": FILES | {"job", "state"},
    "platform/widgets": FILES | {"job", "state", "store"},
    "forms": FILES | {"job", "state", "store", "platform/widgets"},
    "app": FILES | {"job", "state", "store", "platform/widgets", "forms"},
    "gateway": FILES | {"job"},
    "tools": FILES | {"platform/widgets"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path):
    for folder in sorted(ALLOWED, key=len, reverse=True):
        if path.startswith(folder + "/"):
            return folder
    return None


def main():
    repo = sys.argv[1]
    wrong = []
    checked = 0
    for folder, allowed in ALLOWED.items():
        for root, _, names in os.walk(os.path.join(repo, folder)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(root, name)
                source = os.path.relpath(path, repo)
                if folder_of(source) != folder:
                    continue
                checked += 1
                with open(path, encoding="utf-8", errors="replace") as file:
                    for included in INCLUDE.findall(file.read()):
                        target = folder_of(included)
                        if target is not None and target != folder and target not in allowed:
                            wrong.append(f"{source}: {included} ({folder} -> {target})")
    if checked == 0:
        print("no sources found under", repo)
        return 1
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())

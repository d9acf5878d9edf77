#!/usr/bin/env python3
"""The layer check on small trees: it must name an upward include, refuse a cycle in the table and
a folder the table leaves out, and pass a tree that keeps to its layers."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

TABLE = """# map
```layers
engine ->
engine/ui -> engine
game -> engine/ui
app -> game
```
"""


def run(files, table=TABLE):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "docs"))
        with open(os.path.join(root, "docs", "ARCHITECTURE.md"), "w") as f:
            f.write(table)
        for path, text in files.items():
            full = os.path.join(root, "src", path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        p = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
        return p.returncode, p.stderr


def main():
    base = {
        "engine/Core.h": "#pragma once\n",
        "engine/ui/Button.h": '#include "engine/Core.h"\n',
        "game/Player.h": '#include "engine/ui/Button.h"\n#include "engine/Core.h"\n#include "Version.h"\n',
        "app/main.cpp": '#include "game/Player.h"\n',
    }
    cases = [
        ("a tree that keeps to its layers", base, TABLE, 0, ""),
        ("an upward include from a header", {**base, "engine/ui/Bad.h": '#include <vector>\n\n#include "game/Player.h"\n'},
         TABLE, 1, "src/engine/ui/Bad.h:3: engine/ui may not include game/Player.h"),
        ("a skip of two layers up", {**base, "engine/Worse.cpp": '#include "app/x.h"\n', "app/x.h": ""}, TABLE, 1,
         "src/engine/Worse.cpp:1"),
        ("a cycle in the table", base, TABLE.replace("engine ->", "engine -> app"), 2, "cycle"),
        ("a folder the table leaves out", {**base, "extra/X.h": ""}, TABLE, 2, "extra"),
        ("an edge to a folder that is not in the table", base, TABLE.replace("app -> game", "app -> game nowhere"), 2,
         "nowhere"),
    ]
    failed = 0
    for name, files, table, want_status, want_text in cases:
        status, err = run(files, table)
        if status != want_status or want_text not in err:
            failed += 1
            print(f"FAIL {name}: status {status} (want {want_status}), stderr:\n{err}")
    print(f"{len(cases) - failed}/{len(cases)} cases pass")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Tests of scripts/check-layers: includes planted in small trees and in a copy
of the real sources are reported with file, line and include; allowed ones
are not.

    tests/scripts/check_layers_test.py SOURCE_ROOT
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-layers")

# Headers every small tree has.
BASE = [
    "engine/context.h", "engine/ui/ui.h", "framework/core/logger.h", "config/csv_reader.h",
    "profile/save_manager.h", "combat/weapons/weapon_records.h", "enemies/enemy_model.h", "meta/services.h",
    "battle/battle_flow.h", "screens/lobby/hall_mediator.h", "screens/arsenal/weapon_mediator.h", "app/startup.h",
    "tests/support/world_fixture.h", "tests/profile/profile_fixture.h", "tests/meta/meta_fixture.h",
    "tests/framework/ui/screen_fixture.h", "bench/config/bench_data.h", "tools/table_writer.h",
]


def run(root):
    p = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return p.returncode, p.stdout


class SmallTree(unittest.TestCase):
    def tree(self, planted=()):
        """A fresh tree of the base headers plus `planted` (path, text) files."""
        root = tempfile.mkdtemp(prefix="check-layers-")
        self.addCleanup(shutil.rmtree, root)
        for path, text in [(h, "#pragma once\n") for h in BASE] + list(planted):
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        return root

    @staticmethod
    def planted(source, include):
        return [(source, "#pragma once\n#include <string>\n\n" + include + "\n")]

    def test_the_bare_tree_passes(self):
        self.assertEqual(run(self.tree()), (0, ""))

    # (file, include line, why): each planted at line 4 of the file.
    REFUSED = [
        ("engine/world.cpp", '#include "framework/core/logger.h"', "engine must not include framework, a higher layer"),
        ("engine/ui/widgets.cpp", '#include "app/startup.h"', "engine must not include app, a higher layer"),
        ("engine/assets.h", "#include <framework/core/logger.h>", "engine must not include framework, a higher layer"),
        ("engine/ui/gen.cpp", '#include "ui_packages/Common.h"',
         "engine must not include ui_packages (at framework's level), a higher layer"),
        ("combat/weapons/gun.cpp", '#include "meta/services.h"', "combat must not include meta, a higher layer"),
        ("meta/drops.cpp", '#include "enemies/enemy_model.h"', "meta must not include enemies, a sibling layer"),
        ("enemies/drop.cpp", '#include "meta/services.h"', "enemies must not include meta, a sibling layer"),
        ("screens/lobby/hall.cpp", '#include "screens/arsenal/weapon_mediator.h"',
         "screens/lobby must not include screens/arsenal, a higher layer"),
        ("profile/cipher.cpp", '#include "../combat/weapons/weapon_records.h"',
         "profile must not include combat, a higher layer"),
        ("config/tables.cpp", '#include "tests/support/world_fixture.h"', "config must not include tests/support"),
        # The tables sit below the framework.
        ("config/tables.cpp", '#include "framework/core/logger.h"', "config must not include framework, a higher layer"),
        ("tests/config/reader_test.cpp", '#include "../framework/ui/screen_fixture.h"',
         "tests/config must not include tests/framework"),
        ("tests/config/reader_test.cpp", '#include "profile/save_manager.h"',
         "tests/config must not include profile, a higher layer"),
        ("tests/profile/keys_test.cpp", '#include "../meta/meta_fixture.h"', "tests/profile must not include tests/meta"),
        ("tests/support/pipe_io.h", '#include "framework/core/logger.h"',
         "tests/support must not include framework, a higher layer"),
        ("bench/engine/frame_bench.cpp", '#include "config/csv_reader.h"',
         "bench/engine must not include config, a higher layer"),
        ("bench/engine/prefs_bench.cpp", '#include "../config/bench_data.h"',
         "bench/engine must not include bench/config"),
        ("tools/gen.cpp", '#include "framework/core/logger.h"', "tools must not include framework, a higher layer"),
        ("tools/gen.cpp", '#include "app/startup.h"', "tools must not include app, a higher layer"),
        # A header that does not exist yet is judged by its folder.
        ("framework/ui/view.cpp", '#include "battle/not_written_yet.h"',
         "framework must not include battle, a higher layer"),
    ]

    def test_an_include_across_layers_is_reported_with_file_line_and_include(self):
        for source, include, why in self.REFUSED:
            with self.subTest(source=source, include=include):
                self.assertEqual(run(self.tree(self.planted(source, include))), (1, f"{source}:4: {include}: {why}\n"))

    ALLOWED = [
        ("framework/ui/view.cpp", '#include "engine/ui/ui.h"'),
        ("framework/ui/view.cpp", '#include "ui_packages/Common.h"'),
        ("framework/ui/view.cpp", '#include "../core/logger.h"'),
        ("framework/ui/view.cpp", '#include "config/csv_reader.h"'),
        ("config/csv_reader.cpp", '#include "engine/context.h"'),
        ("tests/framework/title/title_test.cpp", '#include "config/csv_reader.h"'),
        ("battle/flow.cpp", '#include "enemies/enemy_model.h"'),
        ("battle/flow.cpp", '#include "meta/services.h"'),
        ("screens/arsenal/weapon.cpp", '#include "screens/lobby/hall_mediator.h"'),
        ("app/game_setup.cpp", '#include "screens/arsenal/weapon_mediator.h"'),
        ("app/game_setup.cpp", '#include "engine/context.h"'),
        ("tests/meta/economy_test.cpp", '#include "meta_fixture.h"'),
        ("tests/meta/economy_test.cpp", '#include "../profile/profile_fixture.h"'),
        ("tests/meta/economy_test.cpp", '#include "support/world_fixture.h"'),
        ("tests/framework/title/title_test.cpp", '#include "../ui/screen_fixture.h"'),
        ("tests/support/world_fixture.cpp", '#include "support/world_fixture.h"'),
        ("bench/config/csv_bench.cpp", '#include "bench_data.h"'),
        ("tools/gen.cpp", '#include "table_writer.h"'),
        # A tool of tools/app reads the whole game.
        ("tools/app/names.cpp", '#include "app/startup.h"'),
        ("engine/prefs.cpp", "#include <sqlite3.h>"),
        ("engine/prefs.cpp", '// #include "app/startup.h"'),
        # Not a source folder of a layer: not checked.
        ("data/sample.h", '#include "app/startup.h"'),
    ]

    def test_an_include_of_the_own_or_a_lower_layer_passes(self):
        for source, include in self.ALLOWED:
            with self.subTest(source=source, include=include):
                self.assertEqual(run(self.tree(self.planted(source, include))), (0, ""))

    def test_every_offending_include_is_listed(self):
        root = self.tree([("engine/a.cpp", '#include "engine/context.h"\n#include "framework/core/logger.h"\n'),
                          ("meta/b.h", '#include "combat/weapons/weapon_records.h"\n\n#include "enemies/enemy_model.h"\n')])
        code, out = run(root)
        self.assertEqual(code, 1)
        self.assertEqual([line.split(": ")[0] for line in out.splitlines()], ["engine/a.cpp:2", "meta/b.h:3"])

    def test_a_layer_library_linking_other_layers_than_listed_fails(self):
        root = self.tree([("combat/CMakeLists.txt", "sp_folder_library(combat profile)\n"),
                          ("meta/CMakeLists.txt", "# Goods and rewards.\nsp_folder_library(meta combat enemies)\n"),
                          ("enemies/CMakeLists.txt", "sp_folder_library(enemies combat)\n")])
        self.assertEqual(run(root), (1, "meta/CMakeLists.txt: links combat, enemies; scripts/check-layers lists combat\n"))


class RealTree(unittest.TestCase):
    def test_the_sources_pass(self):
        code, out = run(ROOT)
        self.assertEqual((code, out), (0, ""))

    def test_a_copy_with_an_upward_include_in_the_engine_fails(self):
        root = tempfile.mkdtemp(prefix="check-layers-real-")
        try:
            for top in ("engine", "framework", "config", "profile", "combat", "enemies", "meta", "battle", "screens",
                        "app", "tests", "bench", "tools"):
                if os.path.isdir(os.path.join(ROOT, top)):
                    shutil.copytree(os.path.join(ROOT, top), os.path.join(root, top))
            with open(os.path.join(root, "engine", "context.h"), encoding="utf-8") as f:
                lines = f.read().splitlines()
            lines.insert(1, '#include "framework/events/global_event_registry.h"')
            with open(os.path.join(root, "engine", "context.h"), "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
            code, out = run(root)
            self.assertEqual(code, 1)
            self.assertEqual(out, 'engine/context.h:2: #include "framework/events/global_event_registry.h": '
                                  "engine must not include framework, a higher layer\n")
        finally:
            shutil.rmtree(root)


if __name__ == "__main__":
    unittest.main()

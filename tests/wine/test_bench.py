"""The test bench itself: the logs of the programs it runs (no Wine or display needed)."""
import gc
import os
import shutil
import sys
import unittest
import warnings
from unittest import mock

import bench


class RunLogs(unittest.TestCase):
    def setUp(self):
        self.bench = bench.Bench()
        self.addCleanup(shutil.rmtree, self.bench.work, ignore_errors=True)
        self.bench.env = dict(os.environ)
        # Python stands in for Wine: it runs the "program" (a script) with its arguments.
        self.program = self.bench.work / "say.py"
        self.program.write_text("import sys\nprint(' '.join(sys.argv[1:]))\n")
        patcher = mock.patch.object(bench, "WINE", sys.executable)
        patcher.start()
        self.addCleanup(patcher.stop)

    def run_to_end(self, *args):
        process = self.bench.run(self.program, *args)
        self.assertEqual(process.wait(30), 0)
        return process

    def test_running_a_program_leaves_no_file_open(self):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            self.run_to_end("first")
            gc.collect()
        leaks = [str(w.message) for w in caught if issubclass(w.category, ResourceWarning)]
        self.assertEqual(leaks, [])

    def test_every_run_keeps_its_own_log_also_after_stop_all(self):
        first = self.run_to_end("first run")
        with mock.patch.object(self.bench, "windows", return_value=[]):
            self.bench.stop_all()
        second = self.run_to_end("second run")
        self.assertNotEqual(first.log, second.log)
        self.assertEqual(first.log.read_text().strip(), "first run")
        self.assertEqual(second.log.read_text().strip(), "second run")


if __name__ == "__main__":
    unittest.main()

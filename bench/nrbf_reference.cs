// The reference side of bench/nrbf_compare: mono's BinaryFormatter saving and loading each record
// in memory, timed by its own loop once warmed up. Compiled together with
// tests/interop/RecordPeer.cs, which declares the record classes.
//   NrbfReference FILE...   prints "NAME save_ns load_ns" per file (NAME: the file name's stem)
using System;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

public static class NrbfReference {
    // Processor time of the process (as the bench reports for ours), the best of a few rounds, so
    // that other work on the machine counts as little as it can.
    const int Rounds = 3;
    const double RoundSeconds = 0.5;

    public static int Main(string[] args) {
        foreach (string file in args) {
            byte[] bytes = File.ReadAllBytes(file);
            var formatter = new BinaryFormatter();
            object record = formatter.Deserialize(new MemoryStream(bytes));
            var output = new MemoryStream();
            double save = NanosecondsPerRun(() => { output.SetLength(0); formatter.Serialize(output, record); });
            var input = new MemoryStream(bytes);
            double load = NanosecondsPerRun(() => { input.Position = 0; formatter.Deserialize(input); });
            Console.WriteLine("{0} {1:F0} {2:F0}", Path.GetFileNameWithoutExtension(file), save, load);
        }
        return 0;
    }

    static double NanosecondsPerRun(Action run) {
        for (int i = 0; i < 2000; ++i) run();  // warm up: JIT and caches
        Process self = Process.GetCurrentProcess();
        double best = double.MaxValue;
        for (int round = 0; round < Rounds; ++round) {
            self.Refresh();
            TimeSpan start = self.TotalProcessorTime;
            var watch = Stopwatch.StartNew();
            long runs = 0;
            while (watch.Elapsed.TotalSeconds < RoundSeconds) {
                for (int i = 0; i < 100; ++i) run();
                runs += 100;
            }
            self.Refresh();
            best = Math.Min(best, (self.TotalProcessorTime - start).TotalMilliseconds * 1e6 / runs);
        }
        return best;
    }
}

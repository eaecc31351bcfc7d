// The reference side of bench/nrbf_compare: mono's BinaryFormatter saving and loading each record
// in memory, timed by its own loop once warmed up. Compiled together with
// tests/interop/RecordPeer.cs, which declares the record classes.
//   NrbfReference FILE...   prints "NAME save_ns load_ns" per file (NAME: the file name's stem)
using System;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

public static class NrbfReference {
    const double MeasureSeconds = 1.0;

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
        var watch = Stopwatch.StartNew();
        long runs = 0;
        while (watch.Elapsed.TotalSeconds < MeasureSeconds) {
            for (int i = 0; i < 100; ++i) run();
            runs += 100;
        }
        return watch.Elapsed.TotalMilliseconds * 1e6 / runs;
    }
}

// The interop peer of the save-file tests: the game's saved records declared as .NET classes and
// written and read with the reference BinaryFormatter (mono). Compiled at test time with mcs into
// an assembly whose identity is the library name our writer uses ("Orchardine" → "Orchardine,
// Version=0.0.0.0, Culture=neutral, PublicKeyToken=null").
//
// Records travel as the JSON form of `orchardine save dump` ("$type" first, then the members).
//   RecordPeer encode DIR   every DIR/NAME.json           → DIR/NAME.mono.Tovra (BinaryFormatter)
//   RecordPeer decode DIR   every DIR/NAME.ours.Tovra     → DIR/NAME.ours.json  (its values as read)
//   RecordPeer shared DIR   graphs with shared references → DIR/NAME.Tovra and DIR/NAME.json
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable] public enum ItemName { Apple, AppleGlass, Grape, GrapeGlass, MixedGlass, MixedBowl, None }

[Serializable] public class UnlockPriceData { public int id = 1; public int unlockPrice = 100; public int paidAmount = 0; }

[Serializable] public class InventoryPort { public ItemName name; public UnlockPriceData[] unlockPrices; }

[Serializable] public class InventoryData {
    public InventoryPort[] inventPorts; public UnlockPriceData[] workersUnlock;
    public int[] laboursSpeedLvl; public int[] laboursCapLvl;
}

[Serializable] public class FoodMakerData {
    public int speedLvl = 0; public int capLvl = 0; public UnlockPriceData unlockData;
    public ItemName madeItem = ItemName.Apple; public int madeItemStock = 0;
    public ItemName[] madeWithItems; public int[] madeWithItemsStocks = new int[0];
}

[Serializable] public class KitchenData {
    public FoodMakerData[] makersData; public UnlockPriceData[] workersUnlock;
    public int[] waitersSpeedLvl; public int[] waitersCapLvl;
}

[Serializable] public class DiningData {
    public bool SpawnCustomerRegularly; public UnlockPriceData[] tablesUnlockPrice; public bool unlockBarOnce;
    public UnlockPriceData[] barUnlockPrices; public bool customersGoAfterWait; public UnlockPriceData supervisorUnlock;
    public int supervisorSpeedLvl; public int supervisorCapLvl;
}

public static class RecordPeer {
    public static int Main(string[] args) {
        if (args.Length != 2) { Console.Error.WriteLine("usage: RecordPeer encode|decode|shared DIR"); return 2; }
        string dir = args[1];
        switch (args[0]) {
            case "encode":
                foreach (string json in Directory.GetFiles(dir, "*.json").Where(f => !f.EndsWith(".ours.json"))) {
                    object record = Json.ToObject(Json.Parse(File.ReadAllText(json)), null);
                    Write(Path.ChangeExtension(json, ".mono.Tovra"), record);
                }
                return 0;
            case "decode":
                foreach (string file in Directory.GetFiles(dir, "*.ours.Tovra")) {
                    using (var s = File.OpenRead(file)) {
                        object record = new BinaryFormatter().Deserialize(s);
                        File.WriteAllText(Path.ChangeExtension(file, ".json"), Json.Print(record));
                    }
                }
                return 0;
            case "shared":
                foreach (var c in SharedCases()) {
                    Write(Path.Combine(dir, c.Key + ".Tovra"), c.Value);
                    File.WriteAllText(Path.Combine(dir, c.Key + ".json"), Json.Print(c.Value));
                }
                return 0;
        }
        Console.Error.WriteLine("unknown mode " + args[0]);
        return 2;
    }

    static void Write(string path, object record) {
        using (var s = File.Create(path)) new BinaryFormatter().Serialize(s, record);
    }

    // Graphs the JSON form cannot express: one object referred to from several places, met
    // before (a forward reference) and after (a backward reference) it is written.
    static Dictionary<string, object> SharedCases() {
        var cases = new Dictionary<string, object>();
        var price = new UnlockPriceData { id = 3, unlockPrice = 250, paidAmount = 40 };
        var levels = new int[] { 2, 3 };
        var maker = new FoodMakerData { speedLvl = 2, capLvl = 1, unlockData = price, madeItem = ItemName.GrapeGlass,
                                        madeWithItems = new[] { ItemName.Grape }, madeWithItemsStocks = new[] { 4 } };
        cases["shared-kitchen"] = new KitchenData {
            makersData = new[] { maker, null, maker }, workersUnlock = new[] { price, price },
            waitersSpeedLvl = levels, waitersCapLvl = levels };
        var worker = new UnlockPriceData { id = 1, unlockPrice = 500, paidAmount = 500 };
        cases["shared-backward-inventory"] = new InventoryData {
            inventPorts = new[] { new InventoryPort { name = ItemName.Grape, unlockPrices = new[] { worker, null, worker } } },
            workersUnlock = new[] { worker }, laboursSpeedLvl = new[] { 1 }, laboursCapLvl = new int[0] };
        var table = new UnlockPriceData { id = 2, unlockPrice = 80, paidAmount = 10 };
        cases["shared-dining"] = new DiningData {
            tablesUnlockPrice = new[] { table, table }, barUnlockPrices = new[] { table }, supervisorUnlock = table,
            SpawnCustomerRegularly = true };
        return cases;
    }
}

// The JSON form, just enough of it: objects keep their key order, numbers are integers.
static class Json {
    public static string Print(object value) {
        var sb = new StringBuilder();
        Print(sb, value);
        return sb.ToString();
    }

    static void Print(StringBuilder sb, object value) {
        if (value == null) { sb.Append("null"); return; }
        Type t = value.GetType();
        if (t == typeof(int)) { sb.Append(((int)value).ToString(CultureInfo.InvariantCulture)); return; }
        if (t == typeof(bool)) { sb.Append((bool)value ? "true" : "false"); return; }
        if (t.IsEnum) {
            if (Enum.IsDefined(t, value)) sb.Append('"').Append(value.ToString()).Append('"');
            else sb.Append(Convert.ToInt32(value).ToString(CultureInfo.InvariantCulture));
            return;
        }
        if (t.IsArray) {
            sb.Append('[');
            var a = (Array)value;
            for (int i = 0; i < a.Length; ++i) { if (i > 0) sb.Append(','); Print(sb, a.GetValue(i)); }
            sb.Append(']');
            return;
        }
        sb.Append("{\"$type\":\"").Append(t.Name).Append('"');
        foreach (FieldInfo f in Fields(t)) {
            sb.Append(",\"").Append(f.Name).Append("\":");
            Print(sb, f.GetValue(value));
        }
        sb.Append('}');
    }

    static IEnumerable<FieldInfo> Fields(Type t) {
        return t.GetFields(BindingFlags.Public | BindingFlags.Instance).OrderBy(f => f.MetadataToken);
    }

    // A parsed object is a list of key/value pairs in document order; an array a List<object>.
    public static object ToObject(object json, Type expected) {
        if (json == null) return null;
        var obj = json as List<KeyValuePair<string, object>>;
        if (obj != null) {
            string name = (string)obj.First(p => p.Key == "$type").Value;
            Type t = typeof(RecordPeer).Assembly.GetType(name, true);
            object result = Activator.CreateInstance(t);
            foreach (FieldInfo f in Fields(t)) f.SetValue(result, ToObject(obj.First(p => p.Key == f.Name).Value, f.FieldType));
            return result;
        }
        var list = json as List<object>;
        if (list != null) {
            Type element = expected.GetElementType();
            Array a = Array.CreateInstance(element, list.Count);
            for (int i = 0; i < list.Count; ++i) a.SetValue(ToObject(list[i], element), i);
            return a;
        }
        if (expected.IsEnum) return json is string ? Enum.Parse(expected, (string)json) : Enum.ToObject(expected, (long)json);
        if (expected == typeof(int)) return checked((int)(long)json);
        return json;  // bool
    }

    public static object Parse(string text) {
        int pos = 0;
        object v = Value(text, ref pos);
        Skip(text, ref pos);
        if (pos != text.Length) throw new FormatException("trailing text at " + pos);
        return v;
    }

    static void Skip(string s, ref int pos) { while (pos < s.Length && char.IsWhiteSpace(s[pos])) ++pos; }

    static object Value(string s, ref int pos) {
        Skip(s, ref pos);
        char c = s[pos];
        if (c == '{') {
            var obj = new List<KeyValuePair<string, object>>();
            ++pos;
            Skip(s, ref pos);
            if (s[pos] == '}') { ++pos; return obj; }
            while (true) {
                Skip(s, ref pos);
                string key = (string)Value(s, ref pos);
                Skip(s, ref pos);
                Expect(s, ref pos, ':');
                obj.Add(new KeyValuePair<string, object>(key, Value(s, ref pos)));
                Skip(s, ref pos);
                if (s[pos++] == '}') return obj;
            }
        }
        if (c == '[') {
            var list = new List<object>();
            ++pos;
            Skip(s, ref pos);
            if (s[pos] == ']') { ++pos; return list; }
            while (true) {
                list.Add(Value(s, ref pos));
                Skip(s, ref pos);
                if (s[pos++] == ']') return list;
            }
        }
        if (c == '"') {
            int end = s.IndexOf('"', pos + 1);
            string str = s.Substring(pos + 1, end - pos - 1);
            pos = end + 1;
            return str;
        }
        if (Literal(s, ref pos, "true")) return true;
        if (Literal(s, ref pos, "false")) return false;
        if (Literal(s, ref pos, "null")) return null;
        int start = pos;
        while (pos < s.Length && (s[pos] == '-' || char.IsDigit(s[pos]))) ++pos;
        return long.Parse(s.Substring(start, pos - start), CultureInfo.InvariantCulture);
    }

    static bool Literal(string s, ref int pos, string word) {
        if (string.CompareOrdinal(s, pos, word, 0, word.Length) != 0) return false;
        pos += word.Length;
        return true;
    }

    static void Expect(string s, ref int pos, char c) {
        if (s[pos] != c) throw new FormatException("expected '" + c + "' at " + pos);
        ++pos;
    }
}

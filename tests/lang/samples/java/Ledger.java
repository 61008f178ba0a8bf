/*
 * A small ledger, written to exercise Java's syntax.
 */
package org.example.ledger;

import java.math.BigDecimal;
import java.util.*;
import java.util.function.Function;
import static java.util.stream.Collectors.toList;

/**
 * Accounts and their entries.
 *
 * @author nobody
 * @param <K> the key type
 * @see java.util.Map
 */
@SuppressWarnings({"unchecked", "rawtypes"})
public final class Ledger<K extends Comparable<K>> implements Iterable<Ledger.Entry> {
    public static final int MAX = 1_000_000;
    private static final long BIG = 9_223_372_036_854_775_807L;
    private static final double RATE = 2.5e-3;
    private static final float SMALL = 1.5f;
    private static final int HEX = 0xCAFE_BABE, OCT = 0777, BIN = 0b1010;
    private static final double HEXF = 0x1.8p1;
    private static final char TAB = '\t', QUOTE = '\'', UNI = '\u00e9';
    private static final String TEXT = "line\none \"two\" \\ \u263A";
    private static final String BLOCK = """
        A text block with "quotes"
        and \t escapes \
        and a continued line.
        """;

    public record Entry(String account, BigDecimal amount, Date when) {
        public Entry {
            Objects.requireNonNull(account, "account");
        }
    }

    public enum Kind { DEBIT, CREDIT; Kind flip() { return this == DEBIT ? CREDIT : DEBIT; } }

    public sealed interface Event permits Opened, Closed {}
    public record Opened(String name) implements Event {}
    public record Closed(String name, int code) implements Event {}

    private final Map<K, List<Entry>> entries = new TreeMap<>();
    private transient volatile int modCount;
    protected int[] counts = new int[16];

    @Override
    public Iterator<Entry> iterator() {
        List<Entry> all = new ArrayList<>();
        for (List<Entry> list : entries.values()) {
            all.addAll(list);
        }
        return all.iterator();
    }

    public synchronized void add(K key, Entry e) throws IllegalStateException {
        if (e == null || key == null) {
            throw new IllegalArgumentException("null entry for " + key);
        }
        entries.computeIfAbsent(key, k -> new ArrayList<>()).add(e);
        modCount++;
        counts[modCount & 15] += 1;
    }

    public BigDecimal total(Function<? super Entry, BigDecimal> f) {
        BigDecimal sum = BigDecimal.ZERO;
        outer:
        for (var list : entries.values()) {
            for (int i = 0; i < list.size(); i++) {
                Entry e = list.get(i);
                if (e.amount().signum() < 0) continue outer;
                sum = sum.add(f.apply(e));
            }
        }
        return sum;
    }

    static String describe(Event ev) {
        return switch (ev) {
            case Opened o -> "opened " + o.name();
            case Closed c when c.code() != 0 -> "closed with " + c.code();
            case Closed c -> "closed";
        };
    }

    static int legacy(int day) {
        int n;
        switch (day) {
            case 1:
            case 7:
                n = 0;
                break;
            default:
                n = day % 5 == 0 ? -1 : day << 2 >>> 1;
        }
        return n;
    }

    public static <T> List<T> firstN(Collection<? extends T> xs, int n) {
        return xs.stream().limit(n).map(x -> (T) x).collect(toList());
    }

    public static void main(String... args) throws Exception {
        Ledger<String> l = new Ledger<>();
        l.add("cash", new Entry("cash", new BigDecimal("12.50"), new Date()));
        boolean ok = args.length > 0 && !args[0].isEmpty() || false;
        Object o = ok ? Integer.valueOf(42) : null;
        if (o instanceof Integer i && i > 40) {
            System.out.printf("%d %s%n", i, TEXT);
        }
        try (var sc = new Scanner(System.in)) {
            assert sc != null : "no scanner";
        } catch (IllegalStateException | NoSuchElementException ex) {
            ex.printStackTrace();
        } finally {
            System.out.println(describe(new Opened("main")) + BLOCK + legacy(7));
        }
        Runnable r = () -> System.out.println(RATE * SMALL + HEX + OCT + BIN + HEXF + BIG + TAB + QUOTE + UNI);
        new Thread(r).start();
        char[] cs = {'a', 'b'};
        do { cs[0]++; } while (cs[0] < 'z');
        label: while (true) { break label; }
        Class<?> k = int.class;
        System.out.println(k + " " + l.total(Entry::amount) + " " + Kind.DEBIT.flip());
    }
}

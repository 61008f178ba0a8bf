// Package kv is a small in-memory key-value server,
// written to exercise Go's syntax.
package kv

/*
Block comments are rare in Go,
but they exist.
*/

import (
	"context"
	"errors"
	"fmt"
	"net/http"
	"sort"
	"strings"
	"sync"
	"time"
)

const (
	DefaultPort  = 8080
	maxKeyLength = 1 << 10
	ratio        = 0.75
	bigFloat     = 6.022e23
	hexMask      = 0xFF_FF
	octalPerm    = 0o644
	oldOctal     = 0755
	binFlags     = 0b1011
	imag         = 2.5i
	runeA        = 'a'
	runeNL       = '\n'
	runeUni      = '\u00e9'
	runeHex      = '\x41'
	greeting     = "hello\tworld\n\"quoted\" \\ \u263a"
	rawText      = `raw string with \n no escapes
spanning "lines"`
)

type Level int

const (
	Debug Level = iota
	Info
	Warn
	Error
)

var ErrNotFound = errors.New("kv: key not found")

// Store holds values guarded by a mutex.
type Store struct {
	mu      sync.RWMutex
	data    map[string][]byte
	expires map[string]time.Time
	hits    uint64
	onEvict func(key string, value []byte)
}

type Getter interface {
	Get(ctx context.Context, key string) ([]byte, error)
}

type Pair[K comparable, V any] struct {
	Key   K
	Value V
}

func NewStore() *Store {
	return &Store{
		data:    make(map[string][]byte),
		expires: map[string]time.Time{},
	}
}

func (s *Store) Get(ctx context.Context, key string) ([]byte, error) {
	select {
	case <-ctx.Done():
		return nil, ctx.Err()
	default:
	}
	s.mu.RLock()
	defer s.mu.RUnlock()
	v, ok := s.data[key]
	if !ok {
		return nil, fmt.Errorf("get %q: %w", key, ErrNotFound)
	}
	if exp, has := s.expires[key]; has && time.Now().After(exp) {
		return nil, ErrNotFound
	}
	s.hits++
	return v, nil
}

func (s *Store) Set(key string, value []byte, ttl time.Duration) error {
	if len(key) == 0 || len(key) > maxKeyLength {
		return errors.New("kv: bad key")
	}
	s.mu.Lock()
	defer s.mu.Unlock()
	s.data[key] = append([]byte(nil), value...)
	if ttl > 0 {
		s.expires[key] = time.Now().Add(ttl)
	} else {
		delete(s.expires, key)
	}
	return nil
}

func (s *Store) Keys() (keys []string) {
	s.mu.RLock()
	for k := range s.data {
		keys = append(keys, k)
	}
	s.mu.RUnlock()
	sort.Strings(keys)
	return
}

func Map[T, U any](xs []T, f func(T) U) []U {
	out := make([]U, 0, len(xs))
	for _, x := range xs {
		out = append(out, f(x))
	}
	return out
}

func Sum[N ~int | ~int64 | ~float64](xs ...N) N {
	var total N
	for i := 0; i < len(xs); i++ {
		total += xs[i]
	}
	return total
}

func (l Level) String() string {
	switch l {
	case Debug:
		return "debug"
	case Info, Warn:
		return strings.ToUpper([]string{"info", "warn"}[l-1])
	case Error:
		fallthrough
	default:
		return fmt.Sprintf("level(%d)", int(l))
	}
}

func (s *Store) ServeHTTP(w http.ResponseWriter, r *http.Request) {
	key := strings.TrimPrefix(r.URL.Path, "/")
	switch r.Method {
	case http.MethodGet:
		v, err := s.Get(r.Context(), key)
		if errors.Is(err, ErrNotFound) {
			http.Error(w, err.Error(), http.StatusNotFound)
			return
		}
		w.Header().Set("Content-Type", "application/octet-stream")
		_, _ = w.Write(v)
	case http.MethodPut, http.MethodPost:
		buf := new(strings.Builder)
		if _, err := fmt.Fprint(buf, r.Body); err != nil {
			goto fail
		}
		_ = s.Set(key, []byte(buf.String()), 0)
		w.WriteHeader(http.StatusNoContent)
		return
	fail:
		http.Error(w, "bad body", http.StatusBadRequest)
	default:
		w.WriteHeader(http.StatusMethodNotAllowed)
	}
}

func worker(ctx context.Context, jobs <-chan Pair[string, int], results chan<- string, wg *sync.WaitGroup) {
	defer wg.Done()
	for {
		select {
		case j, ok := <-jobs:
			if !ok {
				return
			}
			results <- fmt.Sprintf("%s=%d", j.Key, j.Value*2)
		case <-ctx.Done():
			return
		}
	}
}

func Run(ctx context.Context) []string {
	jobs := make(chan Pair[string, int], 8)
	results := make(chan string, 8)
	var wg sync.WaitGroup
	for n := range 3 {
		wg.Add(1)
		go worker(ctx, jobs, results, &wg)
		_ = n
	}
	go func() {
		defer close(jobs)
		for i, name := range []string{"a", "b", "c"} {
			jobs <- Pair[string, int]{Key: name, Value: i}
		}
	}()
	go func() { wg.Wait(); close(results) }()
	var out []string
	for r := range results {
		out = append(out, r)
	}
	defer func() {
		if rec := recover(); rec != nil {
			fmt.Println("recovered:", rec)
		}
	}()
	var iface interface{} = out
	if v, ok := iface.([]string); ok && len(v) > 0 {
		sort.Slice(v, func(i, j int) bool { return v[i] < v[j] })
	}
	var ptr *Store = nil
	_ = ptr == nil && true || false
	arr := [...]float64{1.5, .5, 1e3, 0x1p-2}
	_ = cap(arr[:]) + copy(arr[1:], arr[:1])
	_ = complex(real(imag), 1)
	_ = Sum(1, 2, 3) + int(Sum(1.5, 2.5)) + len(greeting) + len(rawText)
	return out
}

/*
 * Queues preference changes while a batch is open and writes them to the wrapped store as one
 * group when the outermost batch ends. The shared state holds the nesting depth and the list of
 * live stores, which stores join on construction and leave on destruction. Put, Erase and Clear
 * read the depth to choose between queueing and passing on. Commit then empties the queue through
 * a lone write, the inner store's transaction, or a journal that LoadAll replays after a kill.
 * Where both locks are held, the batch mutex comes before the store's mutex_; the reverse order
 * could deadlock.
 */
#include "engine/prefs_batch.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cstdint>

#include "engine/context.h"
#include "engine/log.h"

namespace engine {
namespace {

struct BatchState {
  // Atomic because Put, Erase and Clear read it under their own store's mutex_, without holding
  // the mutex below.
  std::atomic<int> depth{0};
  std::mutex mutex;  // guards stores and the commits
  std::vector<JournaledPrefsStore*> stores;
};

BatchState& Batch() { return Slot<BatchState>(); }
// Never makes one: a store may end with its context, after the batch state.
BatchState* FindBatch() { return Context::HasCurrent() ? Context::Current().Find<BatchState>() : nullptr; }

constexpr std::string_view kHeader = "J1;";

// The length prefix lets the text hold any bytes, ':' and ';' included, without escaping: "gold"
// becomes "4:gold" and an empty text "0:".
void AppendField(std::string& out, std::string_view text) {
  out += std::to_string(text.size());
  out += ':';
  out.append(text);
}

// Consumes the leading digits and leaves the rest in `in`. A sign, a space or a number beyond 64
// bits makes it fail.
bool ReadNumber(std::string_view& in, std::uint64_t& value) {
  const char* end = in.data() + in.size();
  auto [ptr, ec] = std::from_chars(in.data(), end, value);
  if (ec != std::errc() || ptr == in.data()) return false;
  in.remove_prefix(static_cast<size_t>(ptr - in.data()));
  return true;
}

bool ReadField(std::string_view& in, std::string_view& field) {
  std::uint64_t size = 0;
  if (!ReadNumber(in, size) || in.empty() || in.front() != ':') return false;
  in.remove_prefix(1);
  // Compared in 64 bits before the casts below, so a length larger than the remaining text is
  // refused rather than narrowed.
  if (size > in.size()) return false;
  field = in.substr(0, static_cast<size_t>(size));
  in.remove_prefix(static_cast<size_t>(size));
  return true;
}

// Unlike ReadNumber, the number must fill the whole text: "12" passes, while "12x", an empty text
// or a value out of T's range fails.
template <typename T>
bool ParseWhole(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

// ---------------------------------------------------------------------------
// Journal text: "J1;" <count> ";" then per change: kind, type, key field, value
// field, where a field is <length> ":" <bytes>. Types: i int, f float (its bits),
// s text, - none.

std::string JournaledPrefsStore::Encode(const std::vector<Change>& changes) {
  // Putting gold = 10 and bag = "401|403" gives "J1;2;Pi4:gold2:10Ps3:bag7:401|403". Erasing gold
  // alone would give "J1;1;E-4:gold0:".
  std::string out(kHeader);
  out += std::to_string(changes.size());
  out += ';';
  for (const Change& c : changes) {
    out += static_cast<char>(c.kind);
    if (c.kind != Change::Kind::Put) {
      out += '-';
      AppendField(out, c.key);
      AppendField(out, {});
      continue;
    }
    if (const auto* i = std::get_if<std::int32_t>(&c.value)) {
      out += 'i';
      AppendField(out, c.key);
      AppendField(out, std::to_string(*i));
    } else if (const auto* f = std::get_if<float>(&c.value)) {
      out += 'f';
      AppendField(out, c.key);
      // The bit pattern as an integer brings back exactly the same float, with no decimal
      // rounding: 1.0f is written as 1065353216.
      AppendField(out, std::to_string(std::bit_cast<std::uint32_t>(*f)));
    } else {
      out += 's';
      AppendField(out, c.key);
      AppendField(out, std::get<std::string>(c.value));
    }
  }
  return out;
}

// All or nothing: one malformed change rejects the whole text, so LoadAll never replays just the
// readable front of a journal. Keys and texts are copied out of the view, so the result outlives
// the input.
std::optional<std::vector<JournaledPrefsStore::Change>> JournaledPrefsStore::Decode(std::string_view in) {
  if (in.substr(0, kHeader.size()) != kHeader) return std::nullopt;
  in.remove_prefix(kHeader.size());
  std::uint64_t count = 0;
  if (!ReadNumber(in, count) || in.empty() || in.front() != ';') return std::nullopt;
  in.remove_prefix(1);
  std::vector<Change> changes;
  // The count only bounds the loop and reserves no memory. If it promises more changes than the
  // text holds, the size check or ReadField ends the decoding.
  for (std::uint64_t n = 0; n < count; ++n) {
    if (in.size() < 2) return std::nullopt;
    const char kind = in[0];
    const char type = in[1];
    in.remove_prefix(2);
    std::string_view key, value;
    if (!ReadField(in, key) || !ReadField(in, value)) return std::nullopt;
    Change c;
    c.key = std::string(key);
    switch (kind) {
      case 'P': {
        c.kind = Change::Kind::Put;
        if (type == 'i') {
          std::int32_t v = 0;
          if (!ParseWhole(value, v)) return std::nullopt;
          c.value = v;
        } else if (type == 'f') {
          std::uint32_t bits = 0;
          if (!ParseWhole(value, bits)) return std::nullopt;
          c.value = std::bit_cast<float>(bits);
        } else if (type == 's') {
          c.value = std::string(value);
        } else {
          return std::nullopt;
        }
        break;
      }
      case 'E': c.kind = Change::Kind::Erase; break;
      case 'C': c.kind = Change::Kind::Clear; break;
      default: return std::nullopt;
    }
    if (c.kind != Change::Kind::Put && type != '-') return std::nullopt;
    changes.push_back(std::move(c));
  }
  // Bytes left after the last counted change mean that count and content disagree, so the journal
  // is refused.
  if (!in.empty()) return std::nullopt;
  return changes;
}

// ---------------------------------------------------------------------------

JournaledPrefsStore::JournaledPrefsStore(std::unique_ptr<PrefsStore> inner)
    : inner_(inner ? std::move(inner) : std::make_unique<MemoryPrefsStore>()) {
  // From here on the end of an outermost batch reaches this store through the raw pointer, which
  // is why the destructor has to take it out again.
  auto& b = Batch();
  std::lock_guard lock(b.mutex);
  b.stores.push_back(this);
}

JournaledPrefsStore::~JournaledPrefsStore() {
  if (BatchState* b = FindBatch()) {
    // This lock is released before the Commit below. Once the pointer is gone, a closing batch can
    // no longer call into a store that is being destroyed.
    std::lock_guard lock(b->mutex);
    b->stores.erase(std::remove(b->stores.begin(), b->stores.end(), this), b->stores.end());
  }
  // Changes already acknowledged to Prefs are not dropped with the store.
  Commit();
}

size_t JournaledPrefsStore::pending() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

// Writes the changes in order and goes on after a refusal, reporting it in the result. When
// `values` is given, it gets the same changes, so LoadAll need not read the store again. The
// caller holds mutex_.
bool JournaledPrefsStore::Apply(const std::vector<Change>& changes, PrefMap* values) {
  bool ok = true;
  for (const Change& c : changes) {
    switch (c.kind) {
      case Change::Kind::Put:
        // The store call stands before `&& ok`, so an earlier failure cannot short-circuit it
        // away.
        ok = inner_->Put(c.key, c.value) && ok;
        if (values) (*values)[c.key] = c.value;
        break;
      case Change::Kind::Erase:
        ok = inner_->Erase(c.key) && ok;
        if (values) {
          auto it = values->find(c.key);
          if (it != values->end()) values->erase(it);
        }
        break;
      case Change::Kind::Clear: {
        // Key by key, so that the journal itself stays until the group is done.
        for (const auto& [key, value] : inner_->LoadAll()) {
          if (key != kJournalKey) ok = inner_->Erase(key) && ok;
        }
        if (values) {
          // The map keeps its journal entry too, matching the store at this point; LoadAll removes
          // both after the replay.
          const bool hadJournal = values->count(kJournalKey) > 0;
          PrefValue journal;
          if (hadJournal) journal = values->find(kJournalKey)->second;
          values->clear();
          if (hadJournal) values->emplace(std::string(kJournalKey), std::move(journal));
        }
        break;
      }
    }
  }
  return ok;
}

PrefMap JournaledPrefsStore::LoadAll() {
  std::lock_guard lock(mutex_);
  PrefMap values = inner_->LoadAll();
  auto it = values.find(kJournalKey);
  if (it != values.end()) {
    const std::string* text = std::get_if<std::string>(&it->second);
    auto changes = text ? Decode(*text) : std::nullopt;
    if (changes) {
      Log::Info("prefs: finishing a group of " + std::to_string(changes->size()) +
                " changes interrupted in " + inner_->Describe());
      // Replaying a partly applied group is harmless, because puts carry final values rather than
      // increments: gold = 10 stored twice is still 10.
      Apply(*changes, &values);
    } else {
      Log::Error("prefs: dropping an unreadable change journal in " + inner_->Describe());
    }
    // Erased only after the replay, so a kill during it leaves the journal for the next load.
    inner_->Erase(kJournalKey);
    values.erase(std::string(kJournalKey));
  }
  // Changes of an open batch are part of what this store holds.
  if (!pending_.empty()) {
    // Laid over the loaded values last because they are newer than a replayed journal. They stay
    // queued, and the inner store does not see them until Commit.
    std::vector<Change> waiting = pending_;
    for (const Change& c : waiting) {
      if (c.kind == Change::Kind::Put) values[c.key] = c.value;
      else if (c.kind == Change::Kind::Erase) values.erase(c.key);
      else values.clear();
    }
  }
  return values;
}

bool JournaledPrefsStore::Put(std::string_view key, const PrefValue& value) {
  if (key == kJournalKey) {
    Log::Error("prefs: the key '" + std::string(key) + "' is reserved");
    return false;
  }
  std::lock_guard lock(mutex_);
  // True here means queued, not stored; a refusal by the inner store only shows up in Commit and
  // problem().
  if (Batch().depth.load() > 0) {
    pending_.push_back(Change{Change::Kind::Put, std::string(key), value});
    return true;
  }
  return inner_->Put(key, value);
}

bool JournaledPrefsStore::Erase(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (Batch().depth.load() > 0) {
    // The value is a placeholder: Encode writes an empty field for it and Decode leaves it at its
    // default.
    pending_.push_back(Change{Change::Kind::Erase, std::string(key), PrefValue{}});
    return true;
  }
  return inner_->Erase(key);
}

bool JournaledPrefsStore::Clear() {
  std::lock_guard lock(mutex_);
  if (Batch().depth.load() > 0) {
    pending_.push_back(Change{Change::Kind::Clear, {}, PrefValue{}});
    return true;
  }
  return inner_->Clear();
}

// Clear can go straight to the inner store here, unlike in Apply, since this path has no journal
// entry to preserve. On false the caller must roll back.
bool JournaledPrefsStore::ApplyGroup(const std::vector<Change>& changes) {
  for (const Change& c : changes) {
    bool ok = false;
    switch (c.kind) {
      case Change::Kind::Put: ok = inner_->Put(c.key, c.value); break;
      case Change::Kind::Erase: ok = inner_->Erase(c.key); break;
      case Change::Kind::Clear: ok = inner_->Clear(); break;
    }
    if (!ok) return false;  // the rest would be undone with it
  }
  return true;
}

std::string JournaledPrefsStore::problem() const {
  // The inner store is asked before the lock is taken; mutex_ is needed only for problem_.
  std::string inner = inner_->problem();
  if (!inner.empty()) return inner;
  std::lock_guard lock(mutex_);
  return problem_;
}

// The caller must hold mutex_, as this writes problem_. Later failures are logged but do not
// replace the first reason.
bool JournaledPrefsStore::Refused(std::string what) {
  Log::Error("prefs: " + what);
  if (problem_.empty()) problem_ = std::move(what);
  return false;
}

bool JournaledPrefsStore::Commit() {
  std::lock_guard lock(mutex_);
  if (pending_.empty()) return true;
  std::vector<Change> changes;
  // The queue is emptied before anything is written, so a group that fails is not queued again for
  // the next commit.
  changes.swap(pending_);
  const std::string group = "a group of " + std::to_string(changes.size()) + " changes";
  // A single change is one durable write already.
  if (changes.size() == 1 && changes[0].kind != Change::Kind::Clear)
    return Apply(changes, nullptr) || Refused(inner_->Describe() + " refused to store " + group);
  // A store with transactions of its own: the group is one of them, no journal.
  if (inner_->BeginGroup()) {
    // A refused change and a failed commit both end in the rollback below, so the caller gets
    // false with the group undone.
    if (ApplyGroup(changes) && inner_->CommitGroup()) return true;
    inner_->RollbackGroup();
    return Refused("none of " + group + " was stored in " + inner_->Describe());
  }
  // The journal must be written before the first change: a kill before this write leaves the old
  // values, and one after it leaves a record to finish from. If it is refused, the changes are
  // still applied, but the answer is false because they were not protected as a group.
  if (!inner_->Put(kJournalKey, Encode(changes))) {
    Apply(changes, nullptr);
    return Refused("cannot write the change journal in " + inner_->Describe() + "; " + group +
                   " was stored one by one");
  }
  const bool ok = Apply(changes, nullptr);
  // Until this erase returns, a restart finishes the group again (the same values).
  if (!inner_->Erase(kJournalKey)) return Refused("cannot erase the change journal in " + inner_->Describe());
  return ok || Refused(inner_->Describe() + " refused part of " + group);
}

// ---------------------------------------------------------------------------

PrefsBatch::PrefsBatch() { Batch().depth.fetch_add(1); }

PrefsBatch::~PrefsBatch() {
  auto& b = Batch();
  std::lock_guard lock(b.mutex);
  // fetch_sub returns the depth before the decrement, so 1 marks the outermost batch. With two
  // open, the inner one sees 2 and leaves the queues alone.
  if (b.depth.fetch_sub(1) != 1) return;
  for (JournaledPrefsStore* store : b.stores) store->Commit();
}

bool PrefsBatch::Active() { return Batch().depth.load() > 0; }

bool PrefsBatch::UseSqlite(const std::filesystem::path& saveDir, SqlitePrefsStore::Failure* failure) {
  // Close any earlier store first: it may hold the same file.
  Prefs::UseMemory();
  std::string error;
  auto store = SqlitePrefsStore::Open(saveDir, &error, failure);
  if (!store) {
    Log::Error("prefs: no store in '" + saveDir.string() +
               "'; preferences are kept in memory and will be lost at exit");
    // The memory fallback is wrapped as well, so batches queue and commit in the same way without
    // a file.
    Prefs::UseStore(std::make_unique<JournaledPrefsStore>(std::make_unique<MemoryPrefsStore>(std::move(error))));
    return false;
  }
  Prefs::UseStore(std::make_unique<JournaledPrefsStore>(std::move(store)));
  return true;
}

void PrefsBatch::UseMemory() { Prefs::UseStore(std::make_unique<JournaledPrefsStore>(nullptr)); }

}  // namespace engine

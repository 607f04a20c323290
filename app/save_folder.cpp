/*
 * Opens the preference store and turns a failure into an exit status with advice, telling a folder
 * held by another process from one that cannot be used.
 */
#include "app/save_folder.h"

#include <cstdio>

#include "engine/prefs.h"
#include "engine/prefs_batch.h"

namespace app {

int OpenSaveFolder(const std::string& saveDir) {
  engine::SqlitePrefsStore::Failure failure = engine::SqlitePrefsStore::Failure::None;
  // Journaled, so that a purchase reaches the store whole or not at all.
  if (engine::PrefsBatch::UseSqlite(saveDir, &failure)) return 0;
  const std::string cause = engine::Prefs::StoreProblem();
  // A failure other than InUse counts as an unusable folder and gives status 5 with the advice on
  // writing.
  const bool inUse = failure == engine::SqlitePrefsStore::Failure::InUse;
  std::fprintf(stderr, "strikepoint: the save folder cannot be used: %s\n", cause.c_str());
  std::fprintf(stderr, "strikepoint: %s\n",
               inUse ? "another game runs on it: let that one end first, or give another folder with --save"
                     : "make the folder and its files writable, or give another folder with --save");
  std::fflush(stderr);
  return inUse ? kExitSaveFolderInUse : kExitSaveFolderUnusable;
}

}  // namespace app

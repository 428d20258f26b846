/*
 * Stores hits in two kinds of memory that stay in place as more is added: chunks of fixed records,
 * and blocks of path text. Add finds or makes the chunk, has InternPath supply the path, fills the
 * record and only then raises the count that readers go by. SearchProgress passes the current path
 * between threads under a mutex instead.
 */
#include "hit_store.h"

#include <cstdlib>
#include <cstring>

HitStore::HitStore(size_t maxRows) : maxRows_(maxRows), chunkSlots_(maxRows / kChunkRows + 1) {
  chunks_ = static_cast<StoredHit**>(std::calloc(chunkSlots_, sizeof(StoredHit*)));
  if (chunks_ == nullptr)
    maxRows_ = 0;
}

HitStore::~HitStore() {
  Clear();
  std::free(chunks_);
}

const StoredHit& HitStore::Row(size_t index) const {
  // The index is not checked and must lie below Count(): row 40000 is record 7232 of chunk 1.
  return chunks_[index / kChunkRows][index % kChunkRows];
}

// Copies the path into the text blocks, unless it is the path of the hit
// before: the hits of one file come together.
const char* HitStore::InternPath(const char* fullPath) {
  if (lastPath_ != nullptr && std::strcmp(lastPath_, fullPath) == 0)
    return lastPath_;
  const size_t size = std::strlen(fullPath) + 1;
  if (size > kTextBlockSize)
    return nullptr;
  // A path is not split over blocks; the rest of the old block stays unused. Growing the table
  // moves only the pointers to the blocks, so paths handed out earlier stay valid.
  if (textUsed_ + size > kTextBlockSize) {
    if (textBlockCount_ == textBlockCapacity_) {
      const size_t capacity = textBlockCapacity_ == 0 ? 16 : textBlockCapacity_ * 2;
      void* grown = std::realloc(textBlocks_, capacity * sizeof(char*));
      if (grown == nullptr)
        return nullptr;
      textBlocks_ = static_cast<char**>(grown);
      textBlockCapacity_ = capacity;
    }
    char* block = static_cast<char*>(std::malloc(kTextBlockSize));
    if (block == nullptr)
      return nullptr;
    textBlocks_[textBlockCount_++] = block;
    textUsed_ = 0;
  }
  char* copy = textBlocks_[textBlockCount_ - 1] + textUsed_;
  std::memcpy(copy, fullPath, size);
  textUsed_ += size;
  lastPath_ = copy;
  fileCount_.store(fileCount_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  return copy;
}

bool HitStore::Add(const Hit& hit) {
  const size_t index = count_.load(std::memory_order_relaxed);
  if (index >= maxRows_)
    return false;
  StoredHit*& chunk = chunks_[index / kChunkRows];
  if (chunk == nullptr) {
    chunk = static_cast<StoredHit*>(std::malloc(kChunkRows * sizeof(StoredHit)));
    if (chunk == nullptr)
      return false;
  }
  const char* path = InternPath(hit.fullPath);
  if (path == nullptr)
    return false;
  // displayName must point into the string fullPath, since only its distance is kept and later
  // applied to the copy: 5 for b.txt in C:\a\b.txt.
  chunk[index % kChunkRows] = {path,
                               hit.lineNumber,
                               hit.previewOffset,
                               static_cast<uint32_t>(hit.displayName - hit.fullPath),
                               hit.encoding.encoding,
                               static_cast<uint8_t>(hit.encoding.markSize)};
  count_.store(index + 1, std::memory_order_release);
  return true;
}

void HitStore::Clear() {
  // Chunks are filled in order, so the first null slot ends those in use.
  for (size_t i = 0; i < chunkSlots_ && chunks_[i] != nullptr; ++i) {
    std::free(chunks_[i]);
    chunks_[i] = nullptr;
  }
  for (size_t i = 0; i < textBlockCount_; ++i)
    std::free(textBlocks_[i]);
  std::free(textBlocks_);
  textBlocks_ = nullptr;
  textBlockCount_ = textBlockCapacity_ = 0;
  // Counting as full makes the next path allocate a block, and lastPath_ must go because it points
  // into freed text.
  textUsed_ = kTextBlockSize;
  lastPath_ = nullptr;
  count_.store(0, std::memory_order_release);
  fileCount_.store(0, std::memory_order_release);
}

void SearchProgress::SetPath(const char* path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // strncpy writes no NUL when the path has 259 bytes or more, hence the line after it.
  std::strncpy(path_, path, kPathSize - 1);
  path_[kPathSize - 1] = '\0';
}

void SearchProgress::CopyPath(char (&path)[kPathSize]) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::memcpy(path, path_, kPathSize);
}

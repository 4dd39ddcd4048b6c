#include "runtime/TextFile.h"

#include <cstring>

#include "runtime/Exceptions.h"

TMFile::~TMFile() {
  try {
    Close();
  } catch (...) {
    // A destructor runs on error paths too; the caller has an exception of its own by then.
  }
}

void TMFile::Fail(const char* what) const { throw Exception(std::string(what) + " \"" + Name() + "\""); }

void TMFile::RequireOpen() const {
  if (!file_.IsOpen()) throw Exception("Plik \"" + Name() + "\" nie jest otwarty");
}

void TMFile::RequireWritable() const {
  if (openedReadOnly_) throw Exception("Plik \"" + Name() + "\" jest otwarty tylko do odczytu");
}

void TMFile::Open() {
  Close();
  const bool ok =
      !path_.empty() && file_.Open(path_, readOnly_ ? platform::File::OpenRead : platform::File::OpenReadWrite);
  if (!ok) Fail("Nie można otworzyć pliku");
  openedReadOnly_ = readOnly_;
  mode_ = Mode::Idle;
  pos_ = 0;
  readPos_ = readLen_ = 0;
  write_.clear();
  nrLinii_ = 0;
}

void TMFile::Close() {
  if (!file_.IsOpen()) return;
  const bool ok = write_.empty() || file_.Write(write_.data(), write_.size());
  write_.clear();
  readPos_ = readLen_ = 0;
  mode_ = Mode::Idle;
  pos_ = 0;
  const bool closed = file_.Close();
  if (!ok) Fail("Błąd zapisu do pliku");
  if (!closed) Fail("Błąd zamknięcia pliku");
}

void TMFile::Utrwal() {
  RequireOpen();
  if (!openedReadOnly_) {
    ToIdle();
    if (!file_.Flush()) Fail("Błąd zapisu na dysk pliku");
  }
}

void TMFile::FlushWrites() {
  if (!write_.empty()) {
    const bool ok = file_.Write(write_.data(), write_.size());
    write_.clear();
    if (!ok) {
      mode_ = Mode::Idle;
      Fail("Błąd zapisu do pliku");
    }
  }
  mode_ = Mode::Idle;
}

void TMFile::ToIdle() {
  if (mode_ == Mode::Writing) {
    FlushWrites();
  } else if (mode_ == Mode::Reading) {
    // The system position is past the read-ahead; bring it back to where the caller is.
    const bool ahead = readPos_ != readLen_;
    readPos_ = readLen_ = 0;
    mode_ = Mode::Idle;
    if (ahead && !file_.Seek(pos_)) Fail("Błąd ustawienia pozycji w pliku");
  }
}

int64_t TMFile::GetSize() {
  RequireOpen();
  if (mode_ == Mode::Writing) FlushWrites();
  const int64_t size = file_.Size();
  if (size < 0) Fail("Błąd odczytu rozmiaru pliku");
  return size;
}

void TMFile::SetPointer(int64_t position) {
  RequireOpen();
  if (position < 0)
    throw Exception("Nieprawidłowa pozycja " + std::to_string(position) + " w pliku \"" + Name() + "\"");
  ToIdle();
  if (!file_.Seek(position)) Fail("Błąd ustawienia pozycji w pliku");
  pos_ = position;
}

void TMFile::SetEof() {
  RequireOpen();
  RequireWritable();
  ToIdle();
  if (!file_.Truncate()) Fail("Błąd obcięcia pliku");
}

void TMFile::Write(const char* data, size_t length) {
  RequireOpen();
  RequireWritable();
  if (length == 0) return;
  if (mode_ == Mode::Reading) ToIdle();
  if (write_.size() + length > kBufferSize) {
    FlushWrites();
    if (length >= kBufferSize) {
      if (!file_.Write(data, length)) Fail("Błąd zapisu do pliku");
      pos_ += static_cast<int64_t>(length);
      return;
    }
  }
  write_.append(data, length);
  pos_ += static_cast<int64_t>(length);
  mode_ = Mode::Writing;
}

void TMFile::WriteLine(std::string_view text, std::string_view end) {
  Write(text);
  Write(end);
}

bool TMFile::ReadLine(std::string& line) {
  if (!ReadLineUnchecked(line)) return false;
  ++nrLinii_;
  if (sprawdzajLinie_) SprawdzZnakiLinii(line, nrLinii_, path_);
  return true;
}

bool TMFile::ReadLineUnchecked(std::string& line) {
  RequireOpen();
  if (mode_ == Mode::Writing) FlushWrites();
  line.clear();
  bool any = false;
  for (;;) {
    if (mode_ != Mode::Reading || readPos_ == readLen_) {
      // Here the system position is pos_.
      if (read_.size() != kBufferSize) read_.resize(kBufferSize);
      const long long n = file_.Read(read_.data(), kBufferSize);
      if (n < 0) {
        readPos_ = readLen_ = 0;
        mode_ = Mode::Idle;
        Fail("Błąd odczytu pliku");
      }
      readPos_ = 0;
      readLen_ = static_cast<size_t>(n);
      mode_ = n == 0 ? Mode::Idle : Mode::Reading;
      if (n == 0) return any;
    }
    const char* start = read_.data() + readPos_;
    const size_t avail = readLen_ - readPos_;
    const char* nl = static_cast<const char*>(std::memchr(start, '\n', avail));
    if (nl) {
      const size_t k = static_cast<size_t>(nl - start);
      line.append(start, k);
      readPos_ += k + 1;
      pos_ += static_cast<int64_t>(k + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    line.append(start, avail);
    readPos_ = readLen_;
    pos_ += static_cast<int64_t>(avail);
    any = true;
  }
}

bool TMFile::ReadLine(std::string_view& line) {
  RequireOpen();
  if (mode_ == Mode::Reading && readPos_ < readLen_) {
    const char* start = read_.data() + readPos_;
    const size_t avail = readLen_ - readPos_;
    if (const char* nl = static_cast<const char*>(std::memchr(start, '\n', avail))) {
      size_t k = static_cast<size_t>(nl - start);
      readPos_ += k + 1;
      pos_ += static_cast<int64_t>(k + 1);
      if (k > 0 && start[k - 1] == '\r') --k;
      line = std::string_view(start, k);
      ++nrLinii_;
      if (sprawdzajLinie_) SprawdzZnakiLinii(line, nrLinii_, path_);
      return true;
    }
  }
  // Across the end of the read-ahead, or at its start: put together as ReadLine does.
  const bool got = ReadLine(lineAcross_);
  line = lineAcross_;
  return got;
}

void BladZnakuLinii(char c, int nrLinii, const std::string& path) {
  throw Exception(std::string(c == '\r' ? "Nieprawidłowy znak (CR bez LF)" : "Nieprawidłowy znak (NUL)") +
                  " w linii " + std::to_string(nrLinii) + " pliku " + path);
}

void ReadStringsFromFile(const std::string& path, std::vector<std::string>& list) {
  TMFile file;
  file.SetPath(path);
  file.SetReadOnly(true);
  file.Open();
  std::string line;
  while (file.ReadLine(line)) list.push_back(line);
  file.Close();
}

void OpenEmpty(TMFile& file, const std::string& path) {
  file.SetPath(path);
  file.SetReadOnly(false);
  file.Open();
  file.SetEof();
}

TPlikTymczasowy::TPlikTymczasowy(std::string tmpName, const std::string& displayName)
    : tmpName_(std::move(tmpName)) {
  file_.SetDisplayName(displayName);
  try {
    OpenEmpty(file_, tmpName_);
  } catch (...) {
    // Opened but not emptied, it would stay behind: no destructor runs for it.
    try {
      file_.Close();
    } catch (...) {
    }
    platform::RemoveFile(tmpName_);
    throw;
  }
}

TPlikTymczasowy::~TPlikTymczasowy() {
  if (published_) return;
  try {
    file_.Close();
  } catch (...) {
  }
  platform::RemoveFile(tmpName_);
}

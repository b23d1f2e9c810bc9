#include "style/FileUtilities.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Bytes moved per read while copying.
constexpr size_t copychunk = 16000;

bool samefile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  const bool same = std::filesystem::equivalent(a, b, ec);
  return !ec && same;
}

}  // namespace

bool copybytes(std::FILE* dst, std::FILE* src, long offset, long count) {
  if (count == 0) return true;
  if (dst == nullptr || src == nullptr) return false;
  const long saved = std::ftell(src);
  if (offset >= 0 && std::fseek(src, offset, SEEK_SET) != 0) return false;
  std::vector<char> buffer(copychunk);
  bool ok = true;
  long left = count;
  while (left != 0) {
    const size_t want = left < 0 ? copychunk : std::min(copychunk, static_cast<size_t>(left));
    const size_t got = std::fread(buffer.data(), 1, want, src);
    if (got > 0 && std::fwrite(buffer.data(), 1, got, dst) != got) {
      ok = false;
      break;
    }
    if (left > 0) left -= static_cast<long>(got);
    if (got < want) {
      if (std::ferror(src)) ok = false;
      break;
    }
  }
  std::clearerr(src);
  if (saved >= 0) std::fseek(src, saved, SEEK_SET);
  return ok;
}

bool copyfile(const std::string& dst, const std::string& src) {
  if (dst.empty() || src.empty() || samefile(dst, src)) return false;
  std::FILE* in = std::fopen(src.c_str(), "rb");
  if (in == nullptr) return false;
  std::FILE* out = std::fopen(dst.c_str(), "wb");
  if (out == nullptr) {
    std::fclose(in);
    return false;
  }
  bool ok = copybytes(out, in, 0, -1);
  std::fclose(in);
  if (std::fclose(out) != 0) ok = false;
  if (!ok) std::remove(dst.c_str());
  return ok;
}

std::string backupname(const std::string& path) {
  std::filesystem::path p(path);
  p.replace_extension(".bak");
  return p.string();
}

bool makebackup(const std::string& path) { return copyfile(backupname(path), path); }

bool put24(std::FILE* stream, uint32_t value) {
  const unsigned char bytes[3] = {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 16) & 0xFF),
                                  static_cast<unsigned char>((value >> 8) & 0xFF)};
  return stream != nullptr && std::fwrite(bytes, 1, 3, stream) == 3;
}

bool put16(std::FILE* stream, uint32_t value) {
  const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF)};
  return stream != nullptr && std::fwrite(bytes, 1, 2, stream) == 2;
}

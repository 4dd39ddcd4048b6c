// The register's journal of the sales benchmark, the host's parameters of its import, and a digest
// of the kasa.imp files it writes. The test suite pins the digest of a run of this journal, so the
// benchmark can check its own files against the code that the goldens check.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "host/TestHost.h"
#include "register/SalesJournal.h"

namespace bench {

// N records over 30 days from 1 March 2024: receipts of a T line, 1-6 S lines (returns and
// returnable packaging among them) and one or two P lines, with a pay-in or pay-out now and then.
inline std::vector<std::string> MakeJournal(long long lines) {
  std::vector<std::string> j;
  j.reserve(size_t(lines));
  long long receipt = 0, sale = 0;
  auto now = [&]() -> sales::Moment {
    const long long k = static_cast<long long>(j.size()) * 30 * 720 / lines;  // minutes 8:00-20:00
    return {2024, 3, 1 + int(k / 720), 8 + int(k % 720 / 60), int(k % 60)};
  };
  while (static_cast<long long>(j.size()) < lines) {
    const sales::Moment m = now();
    if (lines - static_cast<long long>(j.size()) < 9 || receipt % 50 == 49) {
      j.push_back(sales::P(m, 0, 10000 + receipt % 5000, 10000, receipt % 2 ? 1 : 2, false));
      ++receipt;
      continue;
    }
    ++receipt;
    j.push_back(sales::T(m, 1, int(receipt), receipt % 10 == 0 ? int(receipt % 500) : 0));
    long long total = 0;
    for (int s = 0, n = 1 + int(receipt * 7 % 6); s < n; ++s, ++sale) {
      const long long idx = sale * 7919 % 50000;  // all 50,000 codes, scattered
      long long code = 1 + idx * 19, qty = 1000 * (1 + sale % 3), price = 99 + idx * 137 % 4900;
      int packaging = 0;
      if (sale % 15 == 7) code = 900001 + sale % 3, price = 50, packaging = 3;
      if (sale % 20 == 3) qty = -qty;
      const long long priceB = sale % 4 == 0 ? price - price / 10 : price;
      j.push_back(sales::S(m, code, qty, price, priceB, packaging));
      total += qty * priceB / 1000;
    }
    if (receipt % 2 && total > 100) {
      j.push_back(sales::P(m, 0, total / 2, 10000, 0, false));
      total -= total / 2;
    }
    j.push_back(sales::P(m, receipt % 2 ? 1 : 0, total, 10000, 0, true));
  }
  return j;
}

inline std::string MoneyFile() {
  const std::pair<int, long long> lines[] = {{0, 1234567}, {1, 50000}, {2, 20000}, {3, 300000}, {10, 2500}};
  std::string s;
  for (const auto& [code, amount] : lines) s += sales::MoneyLine(code, amount) + "\r\n";
  return s;
}

// The import -3 with detailed receipts, the newer register software, from 1 March 2024.
inline void ConfigureImport(TestHost& host, const std::string& kasy, const std::string& hostDirectory) {
  host.params = {{"NorvadoSMPath", kasy}, {"NorvadoSMTimeout", "45"}, {"NorvadoSMTestOnline", "1"},
                 {"NorvadoSMKasaImp", "0"}, {"NorvadoSMParagony", "2"}, {"NorvadoSMDoklPlu", "0"},
                 {"NorvadoSMWersja", "1"}, {"NorvadoSMOdDaty", "CURRENT"}, {"NorvadoSMDoDaty", "CURRENT"},
                 {"RG_NorvadoSM_PosortowaneStawkiVat", "23\r\n8\r\n5\r\n0\r\n-1"},
                 {"RG_NorvadoSM_NorvadoSMDataImportu", "20240301 0000"}};
  host.directory = hostDirectory;
}

// FNV-1a over the files in turn, each with its length, as 16 hex digits.
class Digest {
 public:
  void Add(const std::string& bytes) {
    Mix(std::to_string(bytes.size()) + ":");
    Mix(bytes);
  }
  std::string Hex() const {
    char s[17];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(h_));
    return s;
  }

 private:
  void Mix(const std::string& bytes) {
    for (unsigned char c : bytes) h_ = (h_ ^ c) * 0x100000001b3ull;
  }
  uint64_t h_ = 0xcbf29ce484222325ull;
};

// The lines of the journal whose kasa.imp files the suite pins, and their digest.
constexpr long long kPinnedLines = 100000;
constexpr const char* kPinnedDigest = "9b050f9dbe0051f3";

}  // namespace bench

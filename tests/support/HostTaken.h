// What the host took of a sales import, summed over the days it accepted: the oracle of the tests
// that refuse days and import again, where every record must reach the host exactly once.
#pragma once

#include <map>
#include <set>
#include <string>

struct HostTaken {
  // Per goods code: quantity and value summed.
  std::map<std::string, long long> quantity, value;
  // The [FINANSOWE] lines (WPLATY, WYPLATY, FPLATN_*, RABATY, IL_LINII_PAR, ...) summed by key.
  std::map<std::string, long long> finances;
  // Every detailed receipt, its header line to its blank line.
  std::multiset<std::string> receipts;

  // Adds one day as the host loaded it from kasa.imp.
  void Add(const std::string& day);
  long long Finance(const std::string& key) const;
  bool operator==(const HostTaken&) const = default;
  // A short account of what differs, for a failing test's message.
  std::string Diff(const HostTaken& expected) const;
};

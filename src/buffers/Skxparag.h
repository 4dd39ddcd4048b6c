// Detailed receipts handed to the host inside its import file: a sale receipt with its positions
// and payments, a register operation other than a sale, and the exact text of their lines.
//
// Header lines end in "\r\n"; position and payment lines, and the lines around "[INNA_OPER]",
// end in a line feed alone, as the host's receipt format has them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/TextFile.h"

// One sold item.
class SKXPosition {
 public:
  virtual ~SKXPosition() = default;
  // "ZAW;" and seven fields, ended by "\n".
  std::string ToString() const;

  int plu = -1;          // -1: none, written empty
  std::string kod;       // barcode
  int ilosc = 0;         // thousandths
  int64_t wartosc = 0;   // grosze
  int rabat = 0;
  int nrParagonu = 0;
  double dataCzas = 0;
  int opakowanie = 0;    // 1 packaging sold, 2 packaging taken back, else ordinary goods
};

// One payment of a receipt.
class SKXPayment {
 public:
  virtual ~SKXPayment() = default;
  // "PMT;" and ten fields, fourteen when nr11 is not -1, ended by "\n".
  std::string ToString() const;

  int forma = 0;         // 1 vouchers, 2 cheques, 3 cards, 4 other
  int64_t kwota = 0;
  int kurs = 100;        // hundredths
  int nr4 = 0, nr5 = 0, nr6 = 0;
  bool ostatnia = false;
  bool flaga8 = false;
  std::string tekst9;
  double dataCzas = 0;
  int nr11 = -1;         // -1: the fields from here on are not written
  std::string tekst12;
  int nr13 = 0, nr14 = 0;
};

class SKXOther;

// A sale receipt; it owns its positions and payments.
class SKXParagon {
 public:
  SKXParagon() = default;
  SKXParagon(const SKXParagon&) = delete;
  SKXParagon& operator=(const SKXParagon&) = delete;

  // Takes the receipt number and the date-time of the other record where this one has none.
  virtual void FillDefaults(const SKXOther& other);
  virtual void EmptyVirtualA() {}
  virtual void EmptyVirtualB() {}
  virtual void EmptyVirtualC() {}
  virtual ~SKXParagon() = default;
  // Called by the import buffer first when the receipt is handed to it.
  virtual void OnAddReceipt() {}

  // An index outside the list throws ERangeError.
  SKXPosition* GetPosition(int i) const;
  SKXPayment* GetPayment(int i) const;
  int PositionCount() const { return static_cast<int>(pozycje.size()); }
  int PaymentCount() const { return static_cast<int>(platnosci.size()); }
  // The two header lines, from the leading "\r\n" to the "\r\n" after the TRN or KSK line.
  std::string HeaderText() const;

  bool tylkoKSK = false;   // loyalty-card turnover only: "KSK;" and no positions written
  int nr1 = 0;
  int nrParagonu = -1;     // -1: not set
  int nr5 = -1, nr6 = -1;  // -1: written empty
  std::string kodKlienta;
  int nr8 = -1;            // -1: written empty
  double dataCzas = 0;     // 0.0: not set
  int rabat = 0;
  int nr11 = 0;
  std::vector<std::unique_ptr<SKXPosition>> pozycje;
  std::vector<std::unique_ptr<SKXPayment>> platnosci;
};

// A register operation other than a sale; it owns its positions and payments.
class SKXOther {
 public:
  SKXOther() = default;
  SKXOther(const SKXOther&) = delete;
  SKXOther& operator=(const SKXOther&) = delete;
  virtual ~SKXOther() = default;

  // An index outside the list throws ERangeError.
  SKXPosition* GetPosition(int i) const;
  SKXPayment* GetPayment(int i) const;
  // "\n[INNA_OPER]\n", the tag line, the position lines and the payment lines. A type outside
  // 0..5 throws Exception.
  std::string ToString() const;
  void WriteTo(TMFile& file) const;

  std::vector<std::unique_ptr<SKXPosition>> pozycje;
  std::vector<std::unique_ptr<SKXPayment>> platnosci;
  int typOperacji = 0;  // 0 pay-in, 1 pay-out, 2 void, 3 cancellation, 4 opening, 5 closing
  std::string tekst1, tekst2, tekst11;
  int nr5 = 0;
  int nrParagonu = 0;
  double dataCzas = 0;
};

TMFile& operator<<(TMFile& file, const SKXPosition& position);
TMFile& operator<<(TMFile& file, const SKXPayment& payment);
// The whole receipt; marks its last payment as the last one. Pauses 100 ms after every
// hundredth position line of the receipt.
TMFile& operator<<(TMFile& file, SKXParagon& receipt);

#include "buffers/Skxparag.h"

#include "platform/Platform.h"
#include "runtime/DateTime.h"
#include "runtime/Exceptions.h"
#include "runtime/Text.h"

namespace {

std::string DateText(double value) { return TdtTools(value).ToString(13); }

// -1 stands for "no value" in several fields and is written as nothing.
std::string OrEmpty(int v) { return v == -1 ? std::string() : txt::IntToStr(v); }

template <typename T>
T* At(const std::vector<std::unique_ptr<T>>& list, int i) {
  if (i < 0 || i >= static_cast<int>(list.size()))
    throw ERangeError(txt::Format("List index out of bounds (%d)", i));
  return list[static_cast<size_t>(i)].get();
}

}  // namespace

std::string SKXPosition::ToString() const {
  std::string s = "ZAW;";
  s += OrEmpty(plu);
  s += ';';
  s += kod;
  s += ';' + txt::IntToStr(ilosc);
  s += ';' + txt::IntToStr(wartosc);
  s += ';' + txt::IntToStr(rabat);
  s += ';' + txt::IntToStr(nrParagonu);
  s += ';' + DateText(dataCzas);
  s += '\n';
  return s;
}

std::string SKXPayment::ToString() const {
  std::string s = "PMT;";
  s += txt::IntToStr(forma);
  s += ';' + txt::IntToStr(kwota);
  s += ';' + txt::IntToStr(kurs);
  s += ';' + txt::IntToStr(nr4);
  s += ';' + txt::IntToStr(nr5);
  s += ';' + txt::IntToStr(nr6);
  s += ostatnia ? ";1" : ";0";
  s += flaga8 ? ";1" : ";0";
  s += ';' + tekst9;
  s += ';' + DateText(dataCzas);
  if (nr11 != -1) {
    s += ';' + txt::IntToStr(nr11);
    s += ';' + tekst12;
    s += ';' + txt::IntToStr(nr13);
    s += ';' + txt::IntToStr(nr14);
  }
  s += '\n';
  return s;
}

void SKXParagon::FillDefaults(const SKXOther& other) {
  if (nrParagonu == -1) nrParagonu = other.nrParagonu;
  if (dataCzas == 0.0) dataCzas = other.dataCzas;
}

SKXPosition* SKXParagon::GetPosition(int i) const { return At(pozycje, i); }
SKXPayment* SKXParagon::GetPayment(int i) const { return At(platnosci, i); }

// Built as a growing string: the customer's code may be of any length.
std::string SKXParagon::HeaderText() const {
  std::string s = "\r\n[Paragon nr " + txt::IntToStr(nrParagonu) + "]\r\n";
  s += tylkoKSK ? "KSK;" : "TRN;";
  s += txt::IntToStr(nr1);
  s += ';' + txt::IntToStr(nrParagonu);
  s += ';' + txt::IntToStr(PositionCount());
  s += ';' + txt::IntToStr(PaymentCount());
  s += ';' + OrEmpty(nr5);
  s += ';' + OrEmpty(nr6);
  s += ';' + kodKlienta;
  s += ';' + OrEmpty(nr8);
  s += ';' + DateText(dataCzas);
  s += ';' + txt::IntToStr(rabat);
  s += ';' + txt::IntToStr(nr11);
  s += "\r\n";
  return s;
}

SKXPosition* SKXOther::GetPosition(int i) const { return At(pozycje, i); }
SKXPayment* SKXOther::GetPayment(int i) const { return At(platnosci, i); }

std::string SKXOther::ToString() const {
  static const char* const kTags[] = {"OP_WPL;", "OP_WYPL;", "OP_STORNO;", "OP_ANUL;", "OP_OTW_ZW;", "OP_ZAMK_ZM;"};
  if (typOperacji < 0 || typOperacji > 5) throw Exception("SKXOther::ToString() - nieobsługiwany tyoOperacji");
  std::string s = "\n[INNA_OPER]\n";
  s += kTags[typOperacji];
  s += tekst1 + ';';
  s += tekst2 + ';';
  s += txt::IntToStr(static_cast<long long>(pozycje.size())) + ';';
  s += txt::IntToStr(static_cast<long long>(platnosci.size())) + ';';
  s += txt::IntToStr(nr5) + ';';
  s += txt::IntToStr(nrParagonu) + ';';
  s += ";0;";
  s += DateText(dataCzas) + ';';
  s += ';';
  s += tekst11 + "\r\n";
  for (const auto& p : pozycje) s += p->ToString();
  for (const auto& p : platnosci) s += p->ToString();
  return s;
}

void SKXOther::WriteTo(TMFile& file) const { file.Write(ToString()); }

TMFile& operator<<(TMFile& file, const SKXPosition& position) {
  file.Write(position.ToString());
  return file;
}

TMFile& operator<<(TMFile& file, const SKXPayment& payment) {
  file.Write(payment.ToString());
  return file;
}

TMFile& operator<<(TMFile& file, SKXParagon& receipt) {
  file.Write(receipt.HeaderText());
  if (!receipt.tylkoKSK) {
    int written = 0;
    for (const auto& p : receipt.pozycje) {
      file << *p;
      if (++written % 100 == 0) platform::GetClock().Sleep(100);
    }
  }
  for (size_t i = 0; i < receipt.platnosci.size(); ++i) {
    if (i + 1 == receipt.platnosci.size()) receipt.platnosci[i]->ostatnia = true;
    file << *receipt.platnosci[i];
  }
  return file;
}

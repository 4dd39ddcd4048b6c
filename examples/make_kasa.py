#!/usr/bin/env python3
"""Writes examples/kasa.exp: the export file of a small grocery, as the host writes it.

Deterministic, so the golden files of the export tests stay valid. Windows-1250, CR LF.
"""
import os

ASSORTMENTS = [(10, "Pieczywo"), (20, "Nabiał"), (30, "Warzywa i owoce"), (40, "Mięso i wędliny"),
               (50, "Napoje"), (60, "Słodycze"), (70, "Chemia gospodarcza"), (80, "Opakowania zwrotne")]
UNITS = [(1, 0, "szt."), (2, 3, "kg"), (3, 3, "l"), (4, 0, "opak.")]
RATES = [23, 8, 5, 0, -1]
BASE = {10: ["Chleb żytni", "Bułka kajzerka", "Bagietka", "Chleb razowy", "Rogal maślany", "Chałka"],
        20: ["Mleko 3,2%", "Jogurt naturalny", "Ser żółty", "Twaróg półtłusty", "Masło ekstra", "Śmietana 18%"],
        30: ["Jabłka", "Ziemniaki", "Marchew", "Pomidory", "Ogórki", "Cebula", "Gruszki", "Śliwki"],
        40: ["Szynka wiejska", "Kiełbasa śląska", "Schab", "Pierś z kurczaka", "Boczek wędzony", "Parówki"],
        50: ["Woda mineralna", "Sok jabłkowy", "Piwo jasne", "Oranżada", "Herbata czarna", "Kawa mielona"],
        60: ["Czekolada gorzka", "Krówki", "Wafle", "Pierniki toruńskie", "Żelki", "Cukierki"],
        70: ["Płyn do naczyń", "Proszek do prania", "Mydło", "Szampon", "Pasta do zębów", "Ręczniki papierowe"]}
WEIGHED = {30, 40}
STATUSES = ["DOD", "AKT", "CEN", "AKT", "DOD", "USU", "AKT", "CEN", "DOD", "AKT"]


def ean13(body12):
    s = sum(int(d) * (3 if i % 2 else 1) for i, d in enumerate(body12))
    return body12 + str((10 - s % 10) % 10)


def goods():
    lines, plu = [], 0
    for asno, names in BASE.items():
        for variant in range(6 if asno != 30 else 4):
            for name in names:
                plu += 1
                weighed = asno in WEIGHED and variant % 2 == 0
                unit = 2 if weighed else (3 if asno == 50 and variant == 1 else (4 if asno == 70 and variant == 3 else 1))
                rate = {10: 5, 20: 5, 30: 5, 40: 5, 50: 23, 60: 8, 70: 23}[asno]
                if name.startswith("Piwo"):
                    rate = 23
                if asno == 30 and variant == 1:
                    rate = -1
                if asno == 20 and variant == 5:
                    rate = 0
                label = name if variant == 0 else f"{name} {['', 'duży', 'mały', 'eko', 'promocja', 'XL'][variant]}"
                code = ("2?????" + f"{plu:07d}") if weighed else ean13(f"590{asno:03d}{plu:06d}")
                price = 150 + (plu * 37) % 4000
                status = STATUSES[plu % len(STATUSES)]
                returnable = "T" if asno == 50 and variant == 2 else "F"
                package_plu = "999" if returnable == "T" else ""
                words = ["PLU", str(plu), "0", code, label, str(price), str(price - price // 10), str(price + 20),
                         str(price + price // 5), str(rate), str(unit), "T" if weighed else "F",
                         "3" if unit in (2, 3) else "0", "T" if weighed else "F", "F",
                         "T" if asno == 30 and variant == 3 else "F", "0", package_plu, str(asno), status,
                         f"Opis {plu}", "", "10.71.11.0" if asno == 10 else "", "", "0", "", "1000", "",
                         str(plu % 4) if asno == 40 else ""]
                lines.append(";".join(words))
                # Multi-packs sold by their own barcode.
                if asno == 50 and variant in (0, 1):
                    for extra, (qty, suffix) in enumerate([(6000, "6"), (24000, "24")], start=1):
                        lines.append(";".join(["PLU", str(plu), str(extra), ean13(f"591{suffix:0>3}{plu:06d}"),
                                               label, str(price), "0", "0", "0", str(rate), "1", "F", "0", "F",
                                               "F", "F", "0", "", str(asno),
                                               "USU" if status == "USU" else "DOD", "", "", "", "", "0", "",
                                               str(qty)]))
    # The crate deposit that beer and water point at.
    lines.append("PLU;999;0;2000000009990;Skrzynka zwrotna;1500;1500;1500;1500;0;1;F;0;F;T;F;0;;80;AKT")
    return lines


def main():
    out = ["# Eksport z programu Sklepix", "# sklep \"Pod Lipą\", kasa nr 1", "", "[STAWKI VAT]"]
    out += [f"VAT;{r}" for r in RATES]
    out += ["", "[JEDNOSTKI]"] + [f"JM;{n};{p};{name}" for n, p, name in UNITS]
    out += ["", "EUR;43125", "", "[KASJERZY]", "OPER;1;Anna Kowalska;2;K01;2900000000011",
            "OPER;2;Jerzy Wiśniewski;1;K02;2900000000028", "", "[WALUTY]", "WAL;PLN;Złoty;10000;T;T",
            "WAL;EUR;Euro;43125;F;F", "", "[ASORTYMENTY]"]
    out += [f"ASS;{n};{name}" for n, name in ASSORTMENTS]
    out += ["", "[KONTRAHENCI]", "KON;1;Jan Nowak;Nowak;ul. Długa 5;00-950;Warszawa;221234567;5260001234;"
            "100000000001;20271231000000000;T;5;2;120", "KONA;2;Firma Łąka Sp. z o.o.;Łąka;ul. Polna 1;31-100;Kraków;"
            "121234567;6760001234;100000000002;20271231000000000;T;10;3;0", "", "[TOWARY]"]
    out += goods()
    data = "".join(line + "\r\n" for line in out).encode("cp1250")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "kasa.exp")
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()

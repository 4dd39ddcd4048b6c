#!/usr/bin/env python3
"""Writes the export-file fixture of a small shop and what reading it must give.

kasa.exp     the host's export file: goods, customers, cashiers, currencies, assortments,
             units, VAT rates and the euro rate, with comments, headings and stray lines
goods.txt    per goods line of kasa.exp, in file order: plu;koldod;kod;cena;cena_hurt;
             cena_noc;cena_dod;status;poziom_cen;ile_w_kodzie;stawka_prec (prices after the
             price level and the quantity in the code)
wynik.exp    the export result after the test has marked as sent every goods row whose PLU
             number is not a multiple of 4

Deterministic; python3 standard library only. Run it in this directory.
"""
import random
from decimal import Decimal, ROUND_HALF_UP

rng = random.Random(1250)

GOODS = [
    "Mleko UHT 3,2% 1 l", "Chleb żytni razowy", "Masło extra 200 g", "Śmietana 18% 400 g",
    "Jabłka Ligol luz", "Kiełbasa śląska", "Pączek z różą", "Woda źródlana 1,5 l", "Żurek w butelce",
    "Ćwikła z chrzanem", "Łosoś wędzony 100 g", "Jogurt naturalny", "Ser żółty Gouda", "Twaróg półtłusty",
    "Bułka kajzerka", "Cukier biały 1 kg", "Mąka pszenna typ 450", "Kasza gryczana", "Ogórki kiszone",
    "Sok jabłkowy 1 l", "Herbata czarna 100 g", "Kawa mielona 250 g", "Czekolada gorzka", "Piwo jasne 0,5 l",
    "Wódka żołądkowa 0,5 l", "Pieczarki luz", "Ziemniaki młode", "Szynka wiejska", "Schab pieczony",
    "Pierogi ruskie 400 g", "Kapusta kiszona", "Marchew luz", "Pomidory malinowe", "Jaja z wolnego wybiegu",
    "Olej rzepakowy 1 l", "Makaron świderki", "Ryż biały 1 kg", "Płatki owsiane", "Miód wielokwiatowy",
    "Dżem truskawkowy", "Butelka zwrotna 0,5 l", "Skrzynka plastikowa",
]
PEOPLE = [
    "Jan Kowalski", "Zofia Wiśniewska", "Łukasz Żółć", "Małgorzata Dąbrowska", "Grzegorz Brzęczyszczykiewicz",
    "Agnieszka Wójcik", "Paweł Kamiński", "Katarzyna Lewandowska", "Michał Zieliński", "Anna Szymańska",
    "Tomasz Woźniak", "Ewa Kozłowska", "Piotr Jankowski", "Joanna Mazur", "Krzysztof Kwiatkowski",
]
TOWNS = [("90-001", "Łódź"), ("30-001", "Kraków"), ("80-001", "Gdańsk"), ("60-001", "Poznań"),
         ("50-001", "Wrocław"), ("43-300", "Bielsko-Biała"), ("65-001", "Zielona Góra"), ("15-001", "Białystok")]
STREETS = ["ul. Długa", "ul. Piękna", "ul. Źródlana", "al. Wojska Polskiego", "ul. Świętokrzyska", "pl. Żelazny"]
ASSORTMENTS = ["Nabiał", "Pieczywo", "Mięso i wędliny", "Owoce", "Warzywa", "Napoje", "Alkohole", "Słodycze",
               "Przyprawy", "Mrożonki", "Chemia gospodarcza", "Opakowania zwrotne", "Kawa i herbata", "Sypkie",
               "Ryby", "Przetwory", "Garmaż", "Zdrowa żywność", "Dla dzieci", "Karma dla zwierząt"]
STATUSES = ["DOD", "AKT", "CEN", "USU"]
RATES = [23, 8, 5, 0, -1]

lines = []
goods = []  # (plu, koldod, kod, cena, hurt, noc, dod, status, poziom, ile, stawka_prec)


def scaled(price, ile):
    if ile == 1000:
        return price
    return int((Decimal(price) * ile / 1000).quantize(Decimal(1), rounding=ROUND_HALF_UP))


lines += ["# Eksport z programu Sklepix", "# kasa nr 1, sklep \"Pod Żaglami\"", "", "[STAWKI VAT]"]
lines += ["VAT;23", "VAT;8;800", "VAT;5", "VAT;0;0", "VAT;-1", "VAT;zw"]
lines += ["", "[JEDNOSTKI]", "JM;1;0;szt.", "JM;2;3;kg", "JM;3;3;l", "JM;4;0;opak.", "JM;5;2;m", "JM;6"]
lines += ["", "EUR;42000", "[KASJERZY]"]
for n in range(1, 13):
    person = PEOPLE[n % len(PEOPLE)]
    lines.append(f"OPER;{n};{person};{1 + n % 3};K{n:02d};29000000{n:05d};zbędne")
lines += ["[WALUTY]", "WAL;PLN;Złoty polski;10000;T;T", "WAL;EUR;Euro;43215;N;T", "WAL;USD;Dolar amerykański;39870;N;N",
          "WAL;CHF;Frank szwajcarski;45120;N;t", "WAL;GBP;Funt"]
lines += ["[ASORTYMENTY]"]
for n, name in enumerate(ASSORTMENTS, 1):
    lines.append(f"ASS;{n};{name}")
lines += ["", "[KONTRAHENCI]"]
for n in range(1, 121):
    person = PEOPLE[(n * 7) % len(PEOPLE)]
    code, town = TOWNS[n % len(TOWNS)]
    street = f"{STREETS[n % len(STREETS)]} {n % 90 + 1}"
    date = "" if n % 17 == 0 else f"{2026 + n % 3}{(n % 12) + 1:02d}28235959000"
    tag = "KONA" if n % 5 == 0 else "KON"
    line = (f"{tag};{1000 + n};{person};{person.split()[1]};{street};{code};{town};+48 {500000000 + n * 7919};"
            f"{7250000000 + n * 13};20000{n:08d};{date};{'T' if n % 4 else 'F'};{n % 15}.{n % 10};{n % 4}")
    if n % 3:
        line += f";{n * 11}"
    lines.append(line)
lines += ["", "[TOWARY]"]
for n in range(1, 321):
    plu = 0 if n % 97 == 0 else n
    koldod = n * 3 % 50
    kod = f"590{rng.randrange(10**9, 10**10)}" if n % 6 else f"{2000 + n}"
    name = GOODS[n % len(GOODS)]
    cena = 99 + (n * 137) % 4900
    hurt, noc, dod = cena - 20, cena + 15, cena + 30
    rate = RATES[n % len(RATES)]
    unit = 2 if "luz" in name else 1
    weighed = "T" if unit == 2 else "F"
    package = "T" if name.startswith(("Butelka", "Skrzynka")) else "F"
    status = STATUSES[(n * 5) % 4]
    words = ["PLU", str(plu), str(koldod), kod, name, str(cena), str(hurt), str(noc), str(dod), str(rate), str(unit),
             weighed, "3" if unit == 2 else "0", weighed, package, "F" if n % 2 else "T",
             "5900000000418" if n % 10 == 0 else "0", "41" if n % 10 == 0 else "", str(1 + n % len(ASSORTMENTS)),
             status]
    poziom, ile, prec = -1, 1000, (-1 if rate < 0 else rate * 100)
    kind = n % 5
    if kind >= 1:
        words += [f"Opis {n}", "", "10.51.11.0", ""]
    if kind >= 2:
        poziom = [0, 1, 2, 3][n % 4]
        words += [str(n % 30), str(poziom)]
    if kind >= 3:
        ile = [500, 250, 1500, 2000][n % 4]
        words += [str(ile)]
    if kind >= 4:
        prec = rate * 100 + 50 if rate >= 0 else -1
        words += ["", "", "2.5", str(prec), name.upper() + " (pełna nazwa)", str(n % 7)]
    c = {1: hurt, 2: dod, 3: noc}.get(poziom, cena)
    prices = [scaled(p, ile) for p in (c, hurt, noc, dod)]
    lines.append(";".join(words))
    goods.append((plu, koldod, kod, *prices, STATUSES.index(status), poziom, ile, prec))
    if n % 40 == 0:
        lines += [f"  # {n} towarów", "plu;1;0;1;małe litery;1;1;1;1;23;1;F;0;F;F;T;0;;1;DOD", "XYZ;nieznany;wiersz",
                  "\tVAT;23 \t", ""]

with open("kasa.exp", "wb") as f:
    f.write("".join(l + "\r\n" for l in lines).encode("cp1250"))
with open("goods.txt", "wb") as f:
    f.write("".join(";".join(map(str, g)) + "\r\n" for g in goods).encode("cp1250"))
with open("wynik.exp", "wb") as f:
    out = ""
    for g in goods:
        if g[0] != 0 and g[0] % 4 != 0:
            out += f"PLU;{g[0]};{g[1]};{g[2]};{STATUSES[g[7]]}\r\n"
    f.write(out.encode("cp1250"))

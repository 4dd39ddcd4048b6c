// The example store of examples/ as the tests and the demo export it.
#pragma once

#include <string>

class TestHost;

// A file of the source tree as this program must open it; relative to the project's root.
std::string SourcePath(const std::string& relative);
// Its bytes; "" when it cannot be read.
std::string ReadSource(const std::string& relative);

// The host's settings of a full export of the example store to register 1: exchange
// directories under registers, the host's files in hostDir (ending with a backslash), the VAT
// order 23, 8, 5, 0, zw, the VAT rates and the euro form 5 sent too.
void ConfigureExampleExport(TestHost& host, const std::string& registers, const std::string& hostDir);

// The host's settings of a sales import of the example journal from register 1: exchange
// directories under registers, the host's files in hostDir (ending with a backslash), the last
// import on 1 March 2024, no detailed receipts, newer register software.
void ConfigureExampleImport(TestHost& host, const std::string& registers, const std::string& hostDir);

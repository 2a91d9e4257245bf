#pragma once

#include <ostream>
#include <string>

#include "main/script/script.h"
#include "main/script/script_driver.h"

namespace latchkey::script {

// Runs a parsed script against a driver. Returns 0 when every line ran and held; otherwise
// prints "FILE:LINE: TEXT: found ..." to `err` and returns 1.
int run(const std::vector<Command>& commands, Driver& driver, const std::string& file,
        std::ostream& err);

// Reads, parses and runs a script file.
int runFile(const std::string& file, Driver& driver, std::ostream& err);

}  // namespace latchkey::script

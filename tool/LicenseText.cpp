/*
 * Holds the two licence texts as constant strings: a short notice and the full agreement, with
 * numbered clauses on the grant, destructive commands, no warranty, limitation of liability and
 * acceptance.
 */
#include "tool/LicenseText.h"

namespace cli {
namespace version {

// Two lines, each ending in a line feed, so it can be printed as is before other output; its
// second line points the reader to the agreement.
const std::string LICENSE_NOTICE = "Copyright (C) Tavlo. All rights reserved.\n"
                                   "Use of this tool is subject to the license agreement below.\n";

// Blank lines separate the heading and the clauses, and continuation lines are indented three
// spaces so they sit under each clause's text; each line, the last included, ends in a line feed.
const std::string LICENSE_AGREEMENT = "LICENSE AGREEMENT\n"
                                      "\n"
                                      "1. Grant. You may install and run this tool to examine, test and maintain\n"
                                      "   solid-state drives made by Tavlo, and make copies of it for that purpose.\n"
                                      "\n"
                                      "2. Destructive commands. Some commands of this tool erase data or change\n"
                                      "   the settings of a drive. You are responsible for keeping a copy of any\n"
                                      "   data you need before you run them.\n"
                                      "\n"
                                      "3. No warranty. THE TOOL IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND,\n"
                                      "   EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF\n"
                                      "   MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NON-INFRINGEMENT.\n"
                                      "\n"
                                      "4. Limitation of liability. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT\n"
                                      "   HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES, LOSS OF DATA OR OTHER LIABILITY\n"
                                      "   ARISING FROM, OUT OF OR IN CONNECTION WITH THE TOOL OR ITS USE.\n"
                                      "\n"
                                      "5. Acceptance. By using the tool you accept this agreement. If you do not\n"
                                      "   accept it, do not use the tool.\n";

} // namespace version
} // namespace cli

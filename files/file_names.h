/*
 * Helpers that clean file names and take paths apart into names.
 */
#pragma once

#include <string>

namespace korvane {

std::string SanitiseFileName(const std::string& name);
std::string BaseName(const std::string& path);
std::string FileStem(const std::string& path);

}  // namespace korvane

#include "shell_commands.h"

namespace {

bool Quotable(const std::string& path) { return path.find('"') == std::string::npos; }

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

std::string ExplorerSelectCommand(const std::string& explorerPath, const std::string& filePath) {
  if (!Quotable(explorerPath) || !Quotable(filePath))
    return "";
  return Quoted(explorerPath) + " /select," + Quoted(filePath);
}

std::string FolderMenuCommand(const std::string& programPath, const char* placeholder) {
  if (!Quotable(programPath) || programPath.find('%') != std::string::npos)
    return "";
  return Quoted(programPath) + " " + Quoted(placeholder);
}

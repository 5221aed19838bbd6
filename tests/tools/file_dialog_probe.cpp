// Test tool: shows one of the program's native dialogs and prints the answer, so that a script can
// answer it like a person would (under Xvfb) or check what happens without a display.
//
//   file_dialog_probe save|open|folder|confirm
// Prints "chosen=<path>" per chosen path, "cancelled", "accepted", "declined", or
// "unavailable=<reason>".

#include <cstdio>
#include <string>

#include "platform/native_dialogs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: file_dialog_probe save|open|folder|confirm\n");
        return 2;
    }
    const std::string mode = argv[1];
    auto dialogs = platform::gtk_dialogs();
    if (mode == "confirm") {
        auto answer = dialogs->confirm({"Fichier existant",
                                        "Le fichier « notes.txt » existe déjà. Voulez-vous le remplacer ?", "Remplacer",
                                        "Annuler"});
        if (!answer) {
            std::printf("unavailable=fault %d %s\n", static_cast<int>(answer.error().fault), answer.error().detail.c_str());
        } else {
            std::printf("%s\n", *answer ? "accepted" : "declined");
        }
        return 0;
    }
    platform::FileDialogRequest request;
    if (mode == "save") {
        request = {platform::FileDialogKind::Save, "Enregistrer le PDF sous…", {{"Documents PDF", {"pdf"}}},
                   "Sans titre-modifie.pdf"};
    } else if (mode == "open") {
        request = {platform::FileDialogKind::OpenOne, "Ouvrir un PDF", {{"Documents PDF", {"pdf"}}}, ""};
    } else {
        request = {platform::FileDialogKind::Folder, "Dossier de destination pour les pages séparées", {}, ""};
    }
    auto chosen = dialogs->choose(request);
    if (!chosen) {
        std::printf("unavailable=fault %d %s\n", static_cast<int>(chosen.error().fault), chosen.error().detail.c_str());
    } else if (chosen->empty()) {
        std::printf("cancelled\n");
    } else {
        for (const auto& path : *chosen) std::printf("chosen=%s\n", path.c_str());
    }
    return 0;
}

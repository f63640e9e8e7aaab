/*
 * Declares the file upload and attachment subcommands as records. Each record has a static
 * SubcommandText and a static bind that passes member pointers and argument specs to the arguments
 * builder. The templates in the uploads namespace are shared by several records and reach fixed
 * member names (repo, uuid, description, attachment_target and upload), so a record must declare
 * whichever of these its helpers touch. Every record binds the repo as its first positional, and
 * the records that take a uuid bind it second, so the typed order is always repo, then uuid.
 * AttachFile and DetachFile hold the same three members and differ only in the upload help they
 * pass to bind_attachment.
 */
#pragma once
// File upload subcommands (list, fetch, upload, update, delete, download) and the
// two attachment subcommands that link an upload to a thread, reply, pull or review.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments/groups.hpp"
#include "cli/engine/bind.hpp"

namespace quarnel::cli {

namespace uploads {

// The two read subcommands word the repo help with a comma before "or", the others without.
inline constexpr std::string_view kRepoHelpForReads =
    "Repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`), or `<repo_slug>` for "
    "authenticated user";
// Repo help for every record here except ListFileUploads and GetFileUpload, which pass
// kRepoHelpForReads instead.
inline constexpr std::string_view kRepoHelp =
    "Repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`) or `<repo_slug>` for "
    "authenticated user";

// Record must declare a repo member. The help is a parameter so that reads and writes can pass
// their two wordings.
template <class Record>
void bind_repo(auto& arguments, std::string_view help) {
    arguments.positional(&Record::repo, {.id = "repo", .help = help});
}

// Binds Record::uuid. Every caller runs it right after bind_repo, which makes the uuid the second
// positional.
template <class Record>
void bind_upload_uuid(auto& arguments) {
    arguments.positional(&Record::uuid, {.id = "uuid", .help = "File upload uuid"});
}

// Binds Record::description as an option. CreateFileUpload and UpdateFileUpload both declare it as
// std::optional<std::string>, so an absent --description stays empty.
template <class Record>
void bind_description(auto& arguments) {
    arguments.option(&Record::description, {.id = "description", .help = "File description"});
}

// The repo, the target and the upload of attach-file and detach-file.
template <class Record>
void bind_attachment(auto& arguments, std::string_view upload_help) {
    // The repo is bound first with the write wording, then the target group, then --upload. So
    // "attach-file website --thread 42 --upload a1b2c3d4-..." sets repo to website, fills the
    // target from --thread, and sets upload from --upload.
    bind_repo<Record>(arguments, kRepoHelp);
    // The group is bound without extra help, so its flags keep the wording that
    // AttachmentTargetArgs gives them.
    arguments.group(&Record::attachment_target);
    arguments.option(&Record::upload, {.id = "upload", .help = upload_help});
}

}  // namespace uploads

struct ListFileUploads {
    static constexpr SubcommandText subcommand{
        .name = "list-file-uploads",
        .about = "List file uploads for a repo.",
        .long_about =
            "List file uploads for a repo.\n"
            "\n"
            "Returns paginated file uploads. File uploads are scoped to the\n"
            "target repo.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  list-file-uploads teams/platform/website\n"
            "  list-file-uploads website --page 2 --per-page 50",
    };

    PagingArgs paging;
    std::string repo;

    static void bind(auto& arguments) {
        // The paging group is bound before the repo. The repo is still the only positional, as the
        // example "website --page 2 --per-page 50" shows.
        arguments.group(&ListFileUploads::paging);
        uploads::bind_repo<ListFileUploads>(arguments, uploads::kRepoHelpForReads);
    }
};

struct GetFileUpload {
    static constexpr SubcommandText subcommand{
        .name = "get-file-upload",
        .about = "Fetch a file upload by uuid.",
        .long_about =
            "Fetch a file upload by uuid.\n"
            "\n"
            "Returns a single file upload record.\n"
            "\n"
            "Example:\n"
            "\n"
            "  get-file-upload teams/platform/website a1b2c3d4-...",
    };

    std::string repo;
    std::string uuid;

    static void bind(auto& arguments) {
        // Repo then uuid, using the read wording of the repo help that it shares with
        // list-file-uploads.
        uploads::bind_repo<GetFileUpload>(arguments, uploads::kRepoHelpForReads);
        uploads::bind_upload_uuid<GetFileUpload>(arguments);
    }
};

struct CreateFileUpload {
    static constexpr SubcommandText subcommand{
        .name = "create-file-upload",
        .about = "Create a file upload for a repo.",
        .long_about =
            "Create a file upload for a repo.\n"
            "\n"
            "Uploads a local file as multipart/form-data. The file path is\n"
            "read from the local machine running `quarnel-cli`.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  create-file-upload website --file ./screenshot.png\n"
            "  create-file-upload teams/platform/website --file ./logs.txt --description \"Build log\"",
    };

    std::string repo;
    // A plain std::filesystem::path rather than an optional, unlike description and content_type.
    // The definition in uploads.cpp marks --file as required.
    std::filesystem::path file;
    std::optional<std::string> description;
    // Empty when no content type is given. The help names application/octet-stream as the type
    // that applies then.
    std::optional<std::string> content_type;

    static void bind(auto& arguments) {
        uploads::bind_repo<CreateFileUpload>(arguments, uploads::kRepoHelp);
        arguments.option(&CreateFileUpload::file, {.id = "file", .help = "Local file path to upload"});
        uploads::bind_description<CreateFileUpload>(arguments);
        arguments.option(
            &CreateFileUpload::content_type,
            {.id = "content_type", .help = "Content type override (defaults to application/octet-stream)"});
    }
};

struct UpdateFileUpload {
    static constexpr SubcommandText subcommand{
        .name = "update-file-upload",
        .about = "Update a file upload.",
        .long_about =
            "Update a file upload.\n"
            "\n"
            "Updates the file description. Only provided fields are changed.\n"
            "\n"
            "Example:\n"
            "\n"
            "  update-file-upload website a1b2c3d4-... --description \"Updated caption\"",
    };

    std::string repo;
    std::string uuid;
    std::optional<std::string> description;

    // Two positionals, then --description, the only field this record can change.
    static void bind(auto& arguments) {
        uploads::bind_repo<UpdateFileUpload>(arguments, uploads::kRepoHelp);
        uploads::bind_upload_uuid<UpdateFileUpload>(arguments);
        uploads::bind_description<UpdateFileUpload>(arguments);
    }
};

struct DeleteFileUpload {
    static constexpr SubcommandText subcommand{
        .name = "delete-file-upload",
        .about = "Delete a file upload.",
        .long_about =
            "Delete a file upload.\n"
            "\n"
            "Delete a file upload.\n"
            "\n"
            "Example:\n"
            "\n"
            "  delete-file-upload website a1b2c3d4-...",
    };

    std::string repo;
    std::string uuid;

    static void bind(auto& arguments) {
        // Binds only the repo and uuid positionals; there are no options.
        uploads::bind_repo<DeleteFileUpload>(arguments, uploads::kRepoHelp);
        uploads::bind_upload_uuid<DeleteFileUpload>(arguments);
    }
};

struct DownloadFileUploadContent {
    static constexpr SubcommandText subcommand{
        .name = "download-file-upload-content",
        .about = "Download file upload bytes.",
        .long_about =
            "Download file upload bytes.\n"
            "\n"
            "Writes the upload bytes to stdout or to the path specified with\n"
            "`--output`.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  download-file-upload-content website a1b2c3d4-... --output ./screenshot.png\n"
            "  download-file-upload-content teams/platform/website a1b2c3d4-... > screenshot.png",
    };

    std::string repo;
    std::string uuid;
    // Empty means stdout per the help, so the second example captures the bytes with shell
    // redirection.
    std::optional<std::filesystem::path> output;

    static void bind(auto& arguments) {
        uploads::bind_repo<DownloadFileUploadContent>(arguments, uploads::kRepoHelp);
        uploads::bind_upload_uuid<DownloadFileUploadContent>(arguments);
        arguments.option(&DownloadFileUploadContent::output,
                         {.id = "output", .help = "Optional output path. Defaults to stdout"});
    }
};

struct AttachFile {
    static constexpr SubcommandText subcommand{
        .name = "attach-file",
        .about = "Attach an existing repo upload to a thread, reply, pull, or pull review.",
        .long_about =
            "Attach an existing repo upload to a thread, reply, pull, or pull review.\n"
            "\n"
            "Exactly one target shape is valid: `--thread`; `--thread` with `--reply`;\n"
            "`--pull`; or `--pull` with `--review`.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  attach-file website --thread 42 --upload a1b2c3d4-...\n"
            "  attach-file teams/platform/website --pull 17 --review 550e8400-... --upload a1b2c3d4-...",
    };

    // These three names are exactly the members bind_attachment reaches. Renaming any of them
    // breaks both AttachFile and DetachFile.
    std::string repo;
    AttachmentTargetArgs attachment_target;
    std::string upload;

    static void bind(auto& arguments) {
        // The upload help here asks for an existing upload in the target repo.
        uploads::bind_attachment<AttachFile>(arguments, "UUID of an existing upload in the target repo");
    }
};

struct DetachFile {
    static constexpr SubcommandText subcommand{
        .name = "detach-file",
        .about = "Detach an upload from a thread, reply, pull, or pull review.",
        .long_about =
            "Detach an upload from a thread, reply, pull, or pull review.\n"
            "\n"
            "The target selectors use the same four shapes as `attach-file`.",
    };

    // Same members and types as AttachFile, which lets bind_attachment serve both records.
    std::string repo;
    AttachmentTargetArgs attachment_target;
    std::string upload;

    static void bind(auto& arguments) {
        // The upload help here names an upload that is already attached rather than just an
        // existing one.
        uploads::bind_attachment<DetachFile>(arguments, "UUID of the attached upload");
    }
};

}  // namespace quarnel::cli

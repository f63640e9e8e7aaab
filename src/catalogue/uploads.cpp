// File upload subcommands (list, fetch, upload, update, delete, download) and the
// two attachment subcommands that link an upload to a thread, reply, pull or review.

#include "catalogue/catalogue.hpp"
#include "cli/groups.hpp"

namespace quarnel::catalogue {

// The two read subcommands word the repo help with a comma before "or", the others without.
constexpr std::string_view kRepoHelpForReads =
    "Repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`), or `<repo_slug>` for "
    "authenticated user";
// Repo help for create, update, delete, download, attach and detach. Its text differs from
// kRepoHelpForReads only in that comma.
constexpr std::string_view kRepoHelp =
    "Repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`) or `<repo_slug>` for "
    "authenticated user";

// The empty long_name and required set make the repo a required value with no flag form, so its
// place among the bare values follows the order of the add_ calls. Every definer below calls
// add_repo before add_upload_uuid, which matches "get-file-upload teams/platform/website
// a1b2c3d4-...".
static void add_repo(cli::ArgList& args, std::string_view help) {
    args.push_back({.id = "repo", .long_name = {}, .value_name = "REPO", .required = true, .help = help});
}

// The uuid spec has the same flag-less, required shape as the repo. Callers push it after the
// repo, so the uuid is the second value typed.
static void add_upload_uuid(cli::ArgList& args) {
    args.push_back(
        {.id = "uuid", .long_name = {}, .value_name = "UUID", .required = true, .help = "File upload uuid"});
}

// Has no required field, so --description is optional in both create-file-upload and
// update-file-upload, the two subcommands that add it.
static void add_description(cli::ArgList& args) {
    args.push_back({.id = "description",
                    .long_name = "description",
                    .value_name = "DESCRIPTION",
                    .help = "File description"});
}

static void define_list_file_uploads(cli::ArgList& args) {
    // The paging arguments are pushed before the repo, but the repo is still the only flag-less
    // entry. So in "list-file-uploads website --page 2 --per-page 50" the value website is read as
    // the repo.
    cli::PagingArgs::define_arguments(args);
    add_repo(args, kRepoHelpForReads);
}

static void define_get_file_upload(cli::ArgList& args) {
    add_repo(args, kRepoHelpForReads);
    add_upload_uuid(args);
}

static void define_create_file_upload(cli::ArgList& args) {
    add_repo(args, kRepoHelp);
    // Uses the path value type and is required, so create-file-upload cannot be defined without a
    // local file. Description and content type remain optional.
    args.push_back({.id = "file",
                    .long_name = "file",
                    .value_name = "FILE",
                    .type = &cli::vt::path,
                    .required = true,
                    .help = "Local file path to upload"});
    add_description(args);
    // Optional, with no default_value in the spec. The help names application/octet-stream as the
    // type that applies when this option is left out.
    args.push_back({.id = "content_type",
                    .long_name = "content-type",
                    .value_name = "CONTENT_TYPE",
                    .help = "Content type override (defaults to application/octet-stream)"});
}

// The repo and uuid select the upload, and --description is the only field this subcommand offers
// to change.
static void define_update_file_upload(cli::ArgList& args) {
    add_repo(args, kRepoHelp);
    add_upload_uuid(args);
    add_description(args);
}

// Takes only the two required values and no options.
static void define_delete_file_upload(cli::ArgList& args) {
    add_repo(args, kRepoHelp);
    add_upload_uuid(args);
}

static void define_download_file_upload_content(cli::ArgList& args) {
    add_repo(args, kRepoHelp);
    add_upload_uuid(args);
    // An optional path. Leaving it out means stdout per the help, which is why the second example
    // can redirect with "> screenshot.png".
    args.push_back({.id = "output",
                    .long_name = "output",
                    .value_name = "OUTPUT",
                    .type = &cli::vt::path,
                    .help = "Optional output path. Defaults to stdout"});
}

// A required --upload option shared by attach-file and detach-file. Each caller supplies its own
// help text.
static void add_upload_option(cli::ArgList& args, std::string_view help) {
    args.push_back(
        {.id = "upload", .long_name = "upload", .value_name = "UPLOAD", .required = true, .help = help});
}

// The order is the repo value, then the target flags from AttachmentTargetArgs::define_arguments,
// then --upload. define_detach_file builds the same list and differs only in the --upload help.
static void define_attach_file(cli::ArgList& args) {
    add_repo(args, kRepoHelp);
    cli::AttachmentTargetArgs::define_arguments(args);
    add_upload_option(args, "UUID of an existing upload in the target repo");
}

static void define_detach_file(cli::ArgList& args) {
    add_repo(args, kRepoHelp);
    cli::AttachmentTargetArgs::define_arguments(args);
    add_upload_option(args, "UUID of the attached upload");
}

// Each SubcommandDef is filled by position: the subcommand name, a one-line about, the long help,
// and the definer that fills its ArgList.
const cli::SubcommandDef list_file_uploads = {
    "list-file-uploads",
    "List file uploads for a repo.",
    "List file uploads for a repo.\n"
    "\n"
    "Returns paginated file uploads. File uploads are scoped to the\n"
    "target repo.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  list-file-uploads teams/platform/website\n"
    "  list-file-uploads website --page 2 --per-page 50",
    define_list_file_uploads};

const cli::SubcommandDef get_file_upload = {
    "get-file-upload",
    "Fetch a file upload by uuid.",
    "Fetch a file upload by uuid.\n"
    "\n"
    "Returns a single file upload record.\n"
    "\n"
    "Example:\n"
    "\n"
    "  get-file-upload teams/platform/website a1b2c3d4-...",
    define_get_file_upload};

// The long help says the path is read on the local machine, which fits --file being typed as a
// path.
const cli::SubcommandDef create_file_upload = {
    "create-file-upload",
    "Create a file upload for a repo.",
    "Create a file upload for a repo.\n"
    "\n"
    "Uploads a local file as multipart/form-data. The file path is\n"
    "read from the local machine running `quarnel-cli`.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  create-file-upload website --file ./screenshot.png\n"
    "  create-file-upload teams/platform/website --file ./logs.txt --description \"Build log\"",
    define_create_file_upload};

const cli::SubcommandDef update_file_upload = {
    "update-file-upload",
    "Update a file upload.",
    "Update a file upload.\n"
    "\n"
    "Updates the file description. Only provided fields are changed.\n"
    "\n"
    "Example:\n"
    "\n"
    "  update-file-upload website a1b2c3d4-... --description \"Updated caption\"",
    define_update_file_upload};

const cli::SubcommandDef delete_file_upload = {
    "delete-file-upload",
    "Delete a file upload.",
    "Delete a file upload.\n"
    "\n"
    "Delete a file upload.\n"
    "\n"
    "Example:\n"
    "\n"
    "  delete-file-upload website a1b2c3d4-...",
    define_delete_file_upload};

const cli::SubcommandDef download_file_upload_content = {
    "download-file-upload-content",
    "Download file upload bytes.",
    "Download file upload bytes.\n"
    "\n"
    "Writes the upload bytes to stdout or to the path specified with\n"
    "`--output`.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  download-file-upload-content website a1b2c3d4-... --output ./screenshot.png\n"
    "  download-file-upload-content teams/platform/website a1b2c3d4-... > screenshot.png",
    define_download_file_upload_content};

// The four target shapes listed here are the documented combinations of the flags that
// AttachmentTargetArgs::define_arguments adds.
const cli::SubcommandDef attach_file = {
    "attach-file",
    "Attach an existing repo upload to a thread, reply, pull, or pull review.",
    "Attach an existing repo upload to a thread, reply, pull, or pull review.\n"
    "\n"
    "Exactly one target shape is valid: `--thread`; `--thread` with `--reply`;\n"
    "`--pull`; or `--pull` with `--review`.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  attach-file website --thread 42 --upload a1b2c3d4-...\n"
    "  attach-file teams/platform/website --pull 17 --review 550e8400-... --upload a1b2c3d4-...",
    define_attach_file};

// Reuses the same target flags as attach-file. It gives no examples and refers back to that
// command's shapes.
const cli::SubcommandDef detach_file = {
    "detach-file",
    "Detach an upload from a thread, reply, pull, or pull review.",
    "Detach an upload from a thread, reply, pull, or pull review.\n"
    "\n"
    "The target selectors use the same four shapes as `attach-file`.",
    define_detach_file};

}  // namespace quarnel::catalogue

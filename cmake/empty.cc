// SPDX-License-Identifier: Apache-2.0
// Placeholder translation unit for a folder that has no sources yet.
